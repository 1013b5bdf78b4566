// JPEG fixtures for the picture tests, made with libjpeg-turbo's encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "PixelFrame.h"

// A frame of four solid quadrants split at (SplitX, SplitY).
inline TPixelFrame QuadrantFrame(int32_t Width, int32_t Height, int32_t SplitX, int32_t SplitY, uint32_t TopLeft,
                                 uint32_t TopRight, uint32_t BottomLeft, uint32_t BottomRight) {
  TPixelFrame Frame(Width, Height);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x)
      Frame.Row(y)[x] = y < SplitY ? (x < SplitX ? TopLeft : TopRight) : (x < SplitX ? BottomLeft : BottomRight);
  return Frame;
}

// An APP1 block holding only an IFD0 Orientation entry, little-endian TIFF layout.
inline std::vector<uint8_t> ExifOrientationBlock(uint16_t Orientation) {
  return {'E', 'x', 'i', 'f', 0, 0,                 // EXIF header
          'I', 'I', 42, 0, 8, 0, 0, 0,              // TIFF header, IFD0 at 8
          1, 0,                                     // one entry
          0x12, 0x01, 3, 0, 1, 0, 0, 0,             // Orientation, SHORT, count 1
          static_cast<uint8_t>(Orientation), static_cast<uint8_t>(Orientation >> 8), 0, 0,
          0, 0, 0, 0};                              // no next IFD
}

// Encodes Frame at full chroma resolution (so block-aligned colour edges stay crisp),
// with an EXIF orientation block when Orientation is not 0.
inline std::vector<uint8_t> EncodeJpeg(const TPixelFrame& Frame, uint16_t Orientation = 0, int Quality = 95) {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Error{};
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(Frame.Width);
  Info.image_height = static_cast<JDIMENSION>(Frame.Height);
  Info.input_components = 4;
  Info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  for (int c = 0; c < Info.num_components; ++c) Info.comp_info[c].h_samp_factor = Info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&Info, TRUE);
  if (Orientation != 0) {
    const std::vector<uint8_t> Block = ExifOrientationBlock(Orientation);
    jpeg_write_marker(&Info, JPEG_APP0 + 1, Block.data(), static_cast<unsigned>(Block.size()));
  }
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(Frame.Row(static_cast<int32_t>(Info.next_scanline))));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::vector<uint8_t> Bytes(Buffer, Buffer + Size);
  std::free(Buffer);
  return Bytes;
}

// Encodes a solid Width x Height picture of the four ink bytes Ink (C, M, Y, K as stored)
// in the colour space Space (JCS_CMYK or JCS_YCCK), with or without Adobe's APP14 block.
inline std::vector<uint8_t> EncodeInkJpeg(int32_t Width, int32_t Height, const uint8_t (&Ink)[4], J_COLOR_SPACE Space,
                                          bool AdobeMarker) {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Error{};
  Info.err = jpeg_std_error(&Error);
  jpeg_create_compress(&Info);
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  jpeg_mem_dest(&Info, &Buffer, &Size);
  Info.image_width = static_cast<JDIMENSION>(Width);
  Info.image_height = static_cast<JDIMENSION>(Height);
  Info.input_components = 4;
  Info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&Info);
  jpeg_set_colorspace(&Info, Space);
  Info.write_Adobe_marker = AdobeMarker ? TRUE : FALSE;
  jpeg_set_quality(&Info, 95, TRUE);
  jpeg_start_compress(&Info, TRUE);
  std::vector<uint8_t> Row(static_cast<size_t>(Width) * 4);
  for (size_t i = 0; i < Row.size(); ++i) Row[i] = Ink[i % 4];
  while (Info.next_scanline < Info.image_height) {
    JSAMPROW Pointer = Row.data();
    jpeg_write_scanlines(&Info, &Pointer, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  std::vector<uint8_t> Bytes(Buffer, Buffer + Size);
  std::free(Buffer);
  return Bytes;
}

// True when every channel of A and B differs by at most Tolerance.
inline bool Near(uint32_t A, uint32_t B, int Tolerance = 24) {
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const int a = static_cast<int>((A >> Shift) & 0xFF), b = static_cast<int>((B >> Shift) & 0xFF);
    if (a - b > Tolerance || b - a > Tolerance) return false;
  }
  return true;
}
