// The show file's binary layout: every number stored as its bitwise complement, every
// string as a plain 32-bit length followed by its complemented bytes.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

class TScreenSaverFile;

// A show file that ends early or holds a value outside the format.
struct TShowFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads Data into Show, which should hold its defaults. False when the signature does
// not match; then only Signature is taken. Throws TShowFileError for a truncated file,
// a negative string length or more than 256 transition styles; fields read before the
// fault keep what was read.
bool ReadShowBytes(TScreenSaverFile& Show, std::span<const uint8_t> Data);

// The whole show in the newest layout. Sets Signature and FormatVersion as written.
std::vector<uint8_t> WriteShowBytes(TScreenSaverFile& Show);
