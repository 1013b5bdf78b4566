// Runs the options dialog as the program's one window (configure and view-settings modes).
#pragma once

int RunOptions(int& ArgCount, char** Arguments);
