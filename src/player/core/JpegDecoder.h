// JPEG decoding with libjpeg-turbo, straight into the player's 0xFFRRGGBB frames.
// Big photos are decoded at a reduced DCT scale when only a small picture is wanted,
// which costs a fraction of a full decode; EXIF orientation is applied so portrait
// photos stand upright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "PixelFrame.h"

// A decoded frame may hold at most this many pixels; bigger pictures fail to decode
// instead of exhausting memory.
constexpr int64_t MaxJpegPixels = 100'000'000;

// The header's size after EXIF orientation. False when the data is no readable JPEG.
bool ReadJpegSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height);

// The DCT scale denominator (1, 2, 4 or 8) for decoding a SourceWidth x SourceHeight JPEG
// when WantWidth x WantHeight is wanted: the strongest reduction that still leaves at least
// the wanted size. 0 x 0 (or any side <= 0) wants the full size.
int32_t JpegScaleDenominator(int32_t SourceWidth, int32_t SourceHeight, int32_t WantWidth,
                             int32_t WantHeight);

// Decodes Data into Out, reduced by JpegScaleDenominator of the (oriented) size and the
// wanted size, with EXIF orientation applied. False on damaged or truncated data or a
// picture above MaxJpegPixels; Out is then unspecified.
bool DecodeJpeg(std::span<const uint8_t> Data, int32_t WantWidth, int32_t WantHeight, TPixelFrame& Out);

// Decodes Data at the reduced scale that suits Width x Height and resamples it bilinearly
// to exactly that size. Upright pictures are resampled row by row while they decode, so
// the reduced picture is never held as a whole.
bool DecodeJpegToSize(std::span<const uint8_t> Data, int32_t Width, int32_t Height, TPixelFrame& Out);

// As DecodeJpegToSize, but the Width x Height picture is drawn straight into Target with its
// top-left corner at (Left, Top), clipped to Target, without an intermediate picture.
// TargetReady, when given, runs once before the first pixel goes into Target, so the caller
// can prepare Target (say, copy a background into it) while the decoding starts.
bool DrawJpeg(std::span<const uint8_t> Data, int32_t Width, int32_t Height, TPixelFrame& Target, int32_t Left,
              int32_t Top, const std::function<void()>& TargetReady = {});
