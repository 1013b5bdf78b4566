// The preparation of one picture item: decode, display size, bilinear resample and
// placement over the background, giving the frame the transition control blends in.
// Pure computation on its inputs, so it can run on a worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "PixelFrame.h"
#include "UnitScreenSaverFile.h"

struct TPictureJob {
  TItemRecord Item;
  std::string StorePath;
  int32_t ScreenWidth = 0, ScreenHeight = 0;
  bool EnlargeFit = false, Tile = false, RandomPosition = false;
  uint32_t Seed = 0;                                // for the random position
  std::shared_ptr<const TPixelFrame> Background;    // screen-sized background bitmap
};

// Composes the screen-sized frame for Job.Item. A picture in the media store is JPEG
// whatever its name says; a file item is loaded by its format; a missing file (or an empty
// path) gives a black screen-sized picture. False when the picture cannot be decoded or
// the media store cannot be read.
bool ComposePictureFrame(const TPictureJob& Job, TPixelFrame& Frame);

// Milliseconds the picture stays after its transition: the interval less the preparation
// time, or 100 when the preparation took the whole interval.
int32_t PictureDelay(int32_t ImageIntervalSeconds, uint32_t ElapsedMs);
