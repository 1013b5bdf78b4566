// The preview mode's runner: a still preview inside a window of another program.
#pragma once

// Arguments: the program's command line; the second argument is the host window's id.
// Returns the process's exit status.
int RunPreview(int& ArgCount, char** Arguments);
