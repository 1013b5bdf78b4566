#include "JpegDecoder.h"

#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <jpeglib.h>
#include <libexif/exif-data.h>

#include "Resample.h"

namespace {

// libjpeg reports errors through a callback that must not return. It jumps back into the
// one function that called into libjpeg; those functions hold no objects with destructors,
// so the jump skips only libjpeg's own C frames.
struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

[[noreturn]] void ErrorExit(j_common_ptr Info) {
  std::longjmp(reinterpret_cast<TErrorManager*>(Info->err)->Jump, 1);
}

// Warnings (level -1) are about data libjpeg recovers from itself: a missing end marker,
// stray bytes between markers, a cut-off file whose missing rows come out grey. Every
// viewer shows such pictures, so they decode as far as libjpeg gets.
void EmitMessage(j_common_ptr, int) {}

void OutputMessage(j_common_ptr) {}

// A progressive picture may hold any number of scans, each a pass over every coefficient;
// a hostile one with millions of tiny scans would take minutes. Real files have about ten.
constexpr int MaxScans = 500;

void CheckScans(j_common_ptr Common) {
  const auto* Info = reinterpret_cast<j_decompress_ptr>(Common);
  if (Info->is_decompressor && Info->input_scan_number > MaxScans) ErrorExit(Common);
}

// Progressive pictures keep every coefficient in memory; beyond this the decode fails
// (libjpeg has no backing store here) instead of exhausting the machine.
constexpr long MaxDecoderMemory = 1L << 30;

class TDecompressor {
 public:
  TDecompressor() {
    Info.err = jpeg_std_error(&Error.Base);
    Error.Base.error_exit = ErrorExit;
    Error.Base.emit_message = EmitMessage;
    Error.Base.output_message = OutputMessage;
    Progress.progress_monitor = CheckScans;
  }
  ~TDecompressor() { jpeg_destroy_decompress(&Info); }
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;

  jpeg_decompress_struct Info{};
  TErrorManager Error{};
  jpeg_progress_mgr Progress{};
};

class TRowSink {
 public:
  virtual uint32_t* RowBuffer(int32_t Y) = 0;
  virtual void RowDone(int32_t Y) = 0;

 protected:
  ~TRowSink() = default;
};

bool ReadHeader(TDecompressor& Decompressor, std::span<const uint8_t> Data) {
  if (setjmp(Decompressor.Error.Jump)) return false;
  jpeg_create_decompress(&Decompressor.Info);
  Decompressor.Info.mem->max_memory_to_use = MaxDecoderMemory;
  Decompressor.Info.progress = &Decompressor.Progress;
  jpeg_mem_src(&Decompressor.Info, Data.data(), static_cast<unsigned long>(Data.size()));
  jpeg_save_markers(&Decompressor.Info, JPEG_APP0 + 1, 0xFFFF);
  return jpeg_read_header(&Decompressor.Info, TRUE) == JPEG_HEADER_OK;
}

// Print workflows write CMYK and YCCK pictures; libjpeg hands them out as CMYK.
bool IsInk(const jpeg_decompress_struct& Info) {
  return Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
}

bool SetScale(TDecompressor& Decompressor, int32_t Denominator) {
  if (setjmp(Decompressor.Error.Jump)) return false;
  jpeg_decompress_struct& Info = Decompressor.Info;
  Info.scale_num = 1;
  Info.scale_denom = static_cast<unsigned>(Denominator);
  Info.out_color_space = IsInk(Info) ? JCS_CMYK : JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&Info);
  return true;
}

// CMYK to the frame's 0xFFRRGGBB, in place (both are four bytes a pixel). Adobe's
// applications store the inks inverted (0 is full ink) and mark the file with their APP14
// block; without that block 255 is full ink.
void InkToRgb(uint8_t* Row, JDIMENSION Width, bool Inverted) {
  for (JDIMENSION x = 0; x < Width; ++x, Row += 4) {
    uint32_t C = Row[0], M = Row[1], Y = Row[2], K = Row[3];
    if (!Inverted) C = 255 - C, M = 255 - M, Y = 255 - Y, K = 255 - K;
    const uint32_t Pixel = 0xFF000000u | (C * K / 255) << 16 | (M * K / 255) << 8 | (Y * K / 255);
    std::memcpy(Row, &Pixel, sizeof Pixel);
  }
}

// The end of the data is not checked: a picture whose EOI marker is missing has all its
// rows, and the decompressor is released unfinished.
bool DecodeRows(TDecompressor& Decompressor, TRowSink& Sink) {
  if (setjmp(Decompressor.Error.Jump)) return false;
  jpeg_decompress_struct& Info = Decompressor.Info;
  const bool Ink = IsInk(Info), Inverted = Info.saw_Adobe_marker != 0;
  jpeg_start_decompress(&Info);
  while (Info.output_scanline < Info.output_height) {
    const int32_t Y = static_cast<int32_t>(Info.output_scanline);
    JSAMPROW Row = reinterpret_cast<JSAMPROW>(Sink.RowBuffer(Y));
    if (jpeg_read_scanlines(&Info, &Row, 1) != 1) return false;
    if (Ink) InkToRgb(Row, Info.output_width, Inverted);
    Sink.RowDone(Y);
  }
  return true;
}

// EXIF orientation (1..8) from the APP1 markers; 1 when there is none or it is unreadable.
int32_t ReadOrientation(const jpeg_decompress_struct& Info) {
  static constexpr uint8_t ExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr Marker = Info.marker_list; Marker != nullptr; Marker = Marker->next) {
    if (Marker->marker != JPEG_APP0 + 1 || Marker->data_length < sizeof ExifHeader ||
        std::memcmp(Marker->data, ExifHeader, sizeof ExifHeader) != 0)
      continue;
    ExifData* Exif = exif_data_new();
    if (Exif == nullptr) return 1;
    exif_data_load_data(Exif, Marker->data, Marker->data_length);
    int32_t Orientation = 1;
    if (ExifEntry* Entry = exif_content_get_entry(Exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        Entry != nullptr && Entry->format == EXIF_FORMAT_SHORT && Entry->components >= 1 && Entry->size >= 2)
      Orientation = exif_get_short(Entry->data, exif_data_get_byte_order(Exif));
    exif_data_unref(Exif);
    return Orientation >= 1 && Orientation <= 8 ? Orientation : 1;
  }
  return 1;
}

bool Transposes(int32_t Orientation) { return Orientation >= 5; }

// Out receives Stored turned upright: Out(x, y) = Stored(sx, sy) by the EXIF rule.
void Orient(const TPixelFrame& Stored, int32_t Orientation, TPixelFrame& Out) {
  const int32_t SW = Stored.Width, SH = Stored.Height;
  Out = Transposes(Orientation) ? TPixelFrame(SH, SW) : TPixelFrame(SW, SH);
  for (int32_t y = 0; y < Out.Height; ++y) {
    uint32_t* Row = Out.Row(y);
    for (int32_t x = 0; x < Out.Width; ++x) {
      int32_t sx = x, sy = y;
      switch (Orientation) {
        case 2: sx = SW - 1 - x; break;
        case 3: sx = SW - 1 - x; sy = SH - 1 - y; break;
        case 4: sy = SH - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = SH - 1 - x; break;
        case 7: sx = SW - 1 - y; sy = SH - 1 - x; break;
        case 8: sx = SW - 1 - y; sy = x; break;
        default: break;
      }
      Row[x] = Stored.At(sx, sy);
    }
  }
}

class TFrameSink final : public TRowSink {
 public:
  explicit TFrameSink(TPixelFrame& Frame_) : Frame(Frame_) {}
  uint32_t* RowBuffer(int32_t Y) override { return Frame.Row(Y); }
  void RowDone(int32_t) override {}

 private:
  TPixelFrame& Frame;
};

class TResampleSink final : public TRowSink {
 public:
  TResampleSink(int32_t SourceWidth, int32_t SourceHeight, TPixelFrame& Target, int32_t Left, int32_t Top,
                int32_t Width, int32_t Height, const std::function<void()>& TargetReady_)
      : Buffer(static_cast<size_t>(SourceWidth)),
        Resampler(SourceWidth, SourceHeight, Target, Left, Top, Width, Height),
        TargetReady(TargetReady_) {}
  uint32_t* RowBuffer(int32_t) override { return Buffer.data(); }
  void RowDone(int32_t Y) override {
    if (!Resampler.Needs(Y)) return;
    if (TargetReady) {
      TargetReady();
      TargetReady = nullptr;
    }
    Resampler.PushRow(Y, Buffer.data());
  }

 private:
  std::vector<uint32_t> Buffer;
  TBilinearResampler Resampler;
  std::function<void()> TargetReady;
};

// Decoding and resampling overlap on two threads: the decoder fills batches of rows in a
// small ring while a second thread resamples the finished ones into the target (after
// TargetReady, so the target's own preparation overlaps the start of the decoding too).
// Worth a thread only for big pictures; the ring holds a few hundred KB at most.
class TPipelinedSink final : public TRowSink {
 public:
  static constexpr int32_t BatchRows = 16, Batches = 4;

  TPipelinedSink(int32_t SourceWidth, int32_t SourceHeight, TPixelFrame& Target, int32_t Left, int32_t Top,
                 int32_t Width, int32_t Height, const std::function<void()>& TargetReady_)
      : RowWidth(SourceWidth),
        RowCount(SourceHeight),
        Ring(static_cast<size_t>(SourceWidth) * BatchRows * Batches),
        Resampler(SourceWidth, SourceHeight, Target, Left, Top, Width, Height),
        TargetReady(TargetReady_),
        Worker([this] { Consume(); }) {}
  ~TPipelinedSink() { Finish(); }
  TPipelinedSink(const TPipelinedSink&) = delete;
  TPipelinedSink& operator=(const TPipelinedSink&) = delete;

  uint32_t* RowBuffer(int32_t Y) override {
    if (Y % BatchRows == 0) {
      std::unique_lock Lock(Mutex);
      Changed.wait(Lock, [&] { return Y / BatchRows - ConsumedBatches < Batches; });
    }
    return RowPointer(Y);
  }
  void RowDone(int32_t Y) override {
    if ((Y + 1) % BatchRows != 0 && Y + 1 != RowCount) return;
    const std::lock_guard Lock(Mutex);
    ProducedRows = Y + 1;
    Changed.notify_all();
  }
  // Ends the resampling thread once it has used every row produced so far.
  void Finish() {
    {
      const std::lock_guard Lock(Mutex);
      Done = true;
      Changed.notify_all();
    }
    if (Worker.joinable()) Worker.join();
  }

 private:
  uint32_t* RowPointer(int32_t Y) {
    return Ring.data() + static_cast<size_t>(Y % (BatchRows * Batches)) * static_cast<size_t>(RowWidth);
  }

  void Consume() {
    if (TargetReady) TargetReady();
    for (int32_t Y = 0;;) {
      int32_t Available = 0;
      {
        std::unique_lock Lock(Mutex);
        Changed.wait(Lock, [&] { return ProducedRows > Y || Done; });
        Available = ProducedRows;
      }
      if (Available <= Y) return;
      for (; Y < Available; ++Y) Resampler.PushRow(Y, RowPointer(Y));
      const std::lock_guard Lock(Mutex);
      ConsumedBatches = Y / BatchRows;
      Changed.notify_all();
    }
  }

  const int32_t RowWidth, RowCount;
  std::vector<uint32_t> Ring;
  TBilinearResampler Resampler;
  std::function<void()> TargetReady;
  std::mutex Mutex;
  std::condition_variable Changed;
  int32_t ProducedRows = 0, ConsumedBatches = 0;
  bool Done = false;
  std::thread Worker;  // last: starts once everything it uses exists
};

constexpr int64_t PipelinedPixels = 1 << 20;

bool WithinCap(int64_t Width, int64_t Height) { return Width > 0 && Height > 0 && Width * Height <= MaxJpegPixels; }

// Reads the header, picks the scale for Want (upright coordinates) and sets the output format.
bool Prepare(TDecompressor& Decompressor, std::span<const uint8_t> Data, int32_t WantWidth, int32_t WantHeight,
             int32_t& Orientation) {
  if (!ReadHeader(Decompressor, Data)) return false;
  const jpeg_decompress_struct& Info = Decompressor.Info;
  Orientation = ReadOrientation(Info);
  const int32_t Width = static_cast<int32_t>(Info.image_width), Height = static_cast<int32_t>(Info.image_height);
  const int32_t Denominator = Transposes(Orientation) ? JpegScaleDenominator(Height, Width, WantWidth, WantHeight)
                                                      : JpegScaleDenominator(Width, Height, WantWidth, WantHeight);
  return SetScale(Decompressor, Denominator) && WithinCap(Info.output_width, Info.output_height);
}

}  // namespace

bool ReadJpegSize(std::span<const uint8_t> Data, int32_t& Width, int32_t& Height) {
  TDecompressor Decompressor;
  if (!ReadHeader(Decompressor, Data)) return false;
  const int32_t W = static_cast<int32_t>(Decompressor.Info.image_width);
  const int32_t H = static_cast<int32_t>(Decompressor.Info.image_height);
  const bool Swap = Transposes(ReadOrientation(Decompressor.Info));
  Width = Swap ? H : W;
  Height = Swap ? W : H;
  return true;
}

int32_t JpegScaleDenominator(int32_t SourceWidth, int32_t SourceHeight, int32_t WantWidth, int32_t WantHeight) {
  if (WantWidth <= 0 || WantHeight <= 0) return 1;
  for (const int32_t Denominator : {8, 4, 2}) {
    const int32_t Width = (SourceWidth + Denominator - 1) / Denominator;
    const int32_t Height = (SourceHeight + Denominator - 1) / Denominator;
    if (Width >= WantWidth && Height >= WantHeight) return Denominator;
  }
  return 1;
}

bool DecodeJpeg(std::span<const uint8_t> Data, int32_t WantWidth, int32_t WantHeight, TPixelFrame& Out) {
  TDecompressor Decompressor;
  int32_t Orientation = 1;
  if (!Prepare(Decompressor, Data, WantWidth, WantHeight, Orientation)) return false;
  const int32_t Width = static_cast<int32_t>(Decompressor.Info.output_width);
  const int32_t Height = static_cast<int32_t>(Decompressor.Info.output_height);
  if (Orientation == 1) {
    Out = TPixelFrame(Width, Height);
    TFrameSink Sink(Out);
    return DecodeRows(Decompressor, Sink);
  }
  TPixelFrame Stored(Width, Height);
  TFrameSink Sink(Stored);
  if (!DecodeRows(Decompressor, Sink)) return false;
  Orient(Stored, Orientation, Out);
  return true;
}

bool DecodeJpegToSize(std::span<const uint8_t> Data, int32_t Width, int32_t Height, TPixelFrame& Out) {
  if (!WithinCap(Width, Height)) return false;
  Out = TPixelFrame(Width, Height);
  return DrawJpeg(Data, Width, Height, Out, 0, 0);
}

bool DrawJpeg(std::span<const uint8_t> Data, int32_t Width, int32_t Height, TPixelFrame& Target, int32_t Left,
              int32_t Top, const std::function<void()>& TargetReady) {
  if (!WithinCap(Width, Height)) return false;
  TDecompressor Decompressor;
  int32_t Orientation = 1;
  if (!Prepare(Decompressor, Data, Width, Height, Orientation)) return false;
  const int32_t DecodedWidth = static_cast<int32_t>(Decompressor.Info.output_width);
  const int32_t DecodedHeight = static_cast<int32_t>(Decompressor.Info.output_height);
  if (Orientation != 1) {
    TPixelFrame Stored(DecodedWidth, DecodedHeight), Upright;
    TFrameSink Sink(Stored);
    if (!DecodeRows(Decompressor, Sink)) return false;
    Orient(Stored, Orientation, Upright);
    if (TargetReady) TargetReady();
    DrawResampled(Upright, Target, Left, Top, Width, Height);
    return true;
  }
  std::unique_ptr<TPipelinedSink> Pipelined;
  if (int64_t{DecodedWidth} * DecodedHeight >= PipelinedPixels) {
    try {
      Pipelined = std::make_unique<TPipelinedSink>(DecodedWidth, DecodedHeight, Target, Left, Top, Width, Height,
                                                   TargetReady);
    } catch (const std::system_error&) {
      // No second thread to be had: decode and resample on this one.
    }
  }
  if (Pipelined) {
    const bool Decoded = DecodeRows(Decompressor, *Pipelined);
    Pipelined->Finish();
    return Decoded;
  }
  TResampleSink Sink(DecodedWidth, DecodedHeight, Target, Left, Top, Width, Height, TargetReady);
  return DecodeRows(Decompressor, Sink);
}
