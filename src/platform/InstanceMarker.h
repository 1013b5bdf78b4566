// A marker that one process holds for its whole life, so that a second instance of a
// mode can tell that the first one still runs.
#pragma once

#include <string>
#include <string_view>

// Where the marker Name lives: $XDG_RUNTIME_DIR/Name, or /tmp/Name without that variable.
std::string InstanceMarkerPath(std::string_view Name);

// Claims the marker Name for the rest of this process's life and returns true, or
// returns false when another living process holds it. The marker is a lock file of that
// name in $XDG_RUNTIME_DIR (or /tmp) under an exclusive flock; the kernel releases it when
// the holder ends, however it ends. When the marker cannot be made at all, nothing is
// claimed and the result is true: a broken marker must not keep the mode from running.
bool ClaimInstanceMarker(std::string_view Name);
