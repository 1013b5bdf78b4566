// Show strings are bytes in the authoring system's code page; they are shown as Windows-1252.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text of Windows-1252 bytes; the five unassigned bytes map to the C1 controls as
// the system's converter does.
std::string Windows1252ToUtf8(std::string_view Bytes);
