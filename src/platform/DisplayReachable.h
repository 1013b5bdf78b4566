// Whether the X display the program would open can be reached at all, asked before Qt is
// started: Qt ends the process with an abort when its display cannot be opened.
#pragma once

#include <cstdint>
#include <string>

// True when the display named by DISPLAY opens. Otherwise false, with Reason saying why in
// a few words ("DISPLAY is not set", "DISPLAY=:77 cannot be opened").
bool DisplayReachable(std::string& Reason);

// The primary monitor's size in pixels, asked of the X server before Qt is up (the first
// monitor when none is primary, the whole screen without RandR). False without a display.
bool PrimaryMonitorSize(int32_t& Width, int32_t& Height);
