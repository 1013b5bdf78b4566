// Hosted mode: the show inside a screensaver host's window.
#pragma once

#include <cstdint>

// Plays the show in the window Window (0: the root window) until the host ends it with
// SIGTERM or SIGINT or destroys the window. Returns the process exit status.
int RunHosted(int& ArgCount, char** Arguments, uint64_t Window);
