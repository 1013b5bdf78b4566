// Keeps the system's own screensaver from starting while the player covers the screen.
#pragma once

// False suspends the system screensaver; true releases the suspension, which gives back
// whatever state the user had (a screensaver the user switched off stays off). Does nothing
// when the application does not run on an X display. The X server also drops the
// suspension when the process dies.
void SetScreenSaverActive(bool Active);
