// The uninstall mode's runner: asks, then removes the installed show.
#pragma once

// Returns the process's exit status: 0 after No or a done uninstall, 1 when nothing could
// be removed (no display to ask on, no readable uninstall log).
int RunUninstall(int& ArgCount, char** Arguments);
