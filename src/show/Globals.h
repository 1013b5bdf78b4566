// Process-wide state set once by start-up and read by the forms.
#pragma once

#include <cstdint>
#include <string>

class TScreenSaverFile;

enum TRunMode : uint8_t {
  rmShow = 0,
  rmConfigure = 1,
  rmPreview = 2,
  rmNone = 3,
  rmViewSettings = 4,
  rmAltShow = 5,
};

extern TScreenSaverFile* CurrentShow;
extern uint8_t RunMode;
extern std::string TempFolder;     // the executable's folder + "/Temp"
extern std::string StorePath;      // the show file's path with ".mda"
extern std::string ProgramFolder;  // the executable's folder, no trailing separator
extern uint64_t PreviewParentWindow;
