// Whether the X display the program would open can be reached at all, asked before Qt is
// started: Qt ends the process with an abort when its display cannot be opened.
#pragma once

#include <string>

// True when the display named by DISPLAY opens. Otherwise false, with Reason saying why in
// a few words ("DISPLAY is not set", "DISPLAY=:77 cannot be opened").
bool DisplayReachable(std::string& Reason);
