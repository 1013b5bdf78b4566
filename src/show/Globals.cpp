/*
 * Storage for process-wide state; all start null, empty or zero, RunMode rmNone.
 */
#include "Globals.h"

TScreenSaverFile* CurrentShow = nullptr;
uint8_t RunMode = rmNone;
std::string TempFolder;
std::string StorePath;
std::string ProgramFolder;
uint64_t PreviewParentWindow = 0;
