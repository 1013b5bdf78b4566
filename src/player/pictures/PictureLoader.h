// Loads a picture file of any format the player shows into a 0xFFRRGGBB frame. JPEG goes
// through libjpeg-turbo (with DCT scaling); everything else through Qt's image readers and,
// for the formats Qt has no reader for (PSD, PCX, WMF, ...), through ImageMagick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "MemoryStream.h"
#include "PixelFrame.h"

// A decoder may allocate at most this many pixels for one picture.
constexpr int64_t MaxPicturePixels = 100'000'000;

// True for JPEG: a .jpg or .jpeg name, or data starting with the SOI marker FF D8.
bool IsJpegPicture(const std::string& Path, std::span<const uint8_t> Data);

// The whole file at Path (a show's "\" separators allowed). False when it cannot be read.
bool ReadPictureBytes(const std::string& Path, TMemoryStream& Bytes);

// Decodes the picture file at Path into Out at its own size, upright. A JPEG is decoded at
// the strongest DCT reduction that still leaves WantWidth x WantHeight (0 x 0: full size);
// other formats ignore the wanted size. Transparent areas come out black. False when the
// file cannot be read or decoded, or is larger than MaxPicturePixels.
bool LoadPictureFile(const std::string& Path, TPixelFrame& Out, int32_t WantWidth = 0, int32_t WantHeight = 0);
