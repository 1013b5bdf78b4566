// Keeps keys and clicks from reaching windows behind the full-screen show.
#pragma once

#include <cstdint>

// Grabs keyboard and pointer for the window (a mapped window of this program), so that
// every key and pointer event comes to this program whatever window another client opens.
// Events over the program's own windows still go to them. True when both grabs are held;
// false when another client holds one (nothing is kept then: try again later) or there is
// no X display.
bool GrabInput(uint64_t WindowId);

// Gives both grabs back. The X server also drops them when the process ends.
void ReleaseInput();
