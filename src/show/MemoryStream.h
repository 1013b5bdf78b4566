// Media copied out of the media store or read from a file into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "LargeBufferAllocator.h"

using TMemoryStream = std::vector<uint8_t, TLargeBufferAllocator<uint8_t>>;
