// Puts a top-level widget inside a window of another program (a settings dialog's preview
// box, a screensaver host's window) and keeps it there. Qt makes a widget's native window
// anew when a child needs another kind of surface (the web engine's does), and the new one
// would appear as a window of its own on the desktop; each new one is put back in the host.
#pragma once

#include <QWidget>
#include <QWindow>

// Widget becomes a native child of Host at its current geometry. Host outlives Widget.
void EmbedInForeignWindow(QWidget* Widget, QWindow* Host);
