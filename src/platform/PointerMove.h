// Moves the pointer the way a user's hand would, so that windows get real motion events.
#pragma once

// Moves the pointer by (Dx, Dy) device pixels from where it is; the move stops at the
// screen's edges. Does nothing when the application does not run on an X display.
void MovePointerBy(int Dx, int Dy);
