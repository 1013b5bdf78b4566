// Any bytes given to the show reader either read or are rejected with TShowFileError, and
// what reads is stable: writing it, reading that back and writing again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ShowFileFormat.h"
#include "UnitScreenSaverFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMulitFile Show;
  try {
    if (!ReadShowBytes(Show, std::span(Data, Size))) return 0;
  } catch (const TShowFileError&) {
    return 0;
  }
  const std::vector<uint8_t> Written = WriteShowBytes(Show);
  TMulitFile Again;
  if (!ReadShowBytes(Again, Written)) std::abort();
  if (WriteShowBytes(Again) != Written) std::abort();
  return 0;
}
