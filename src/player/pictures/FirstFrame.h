// The player's first frame, prepared while the application and the window come up: the
// background bitmap and, when the show opens with a picture, that picture's frame. The
// form takes them over when they fit what it would prepare itself.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "PicturePipeline.h"
#include "PixelFrame.h"

class TScreenSaverFile;

using TBackgroundFuture = std::shared_future<std::shared_ptr<const TPixelFrame>>;

// Builds the background bitmap of Show on a thread of its own; the result is ready when
// the future is. Show must outlive the work. A background copied out of the media store
// goes through one file of the Temp folder, so a build still running (After) is waited for.
TBackgroundFuture StartBackground(const TScreenSaverFile& Show, const std::string& StorePath,
                                  const std::string& TempFolder, int32_t ScreenWidth, int32_t ScreenHeight,
                                  const TBackgroundFuture& After = {});

class TFirstFrame {
 public:
  // Starts the background for a ScreenWidth x ScreenHeight screen and, after it, the frame
  // of the show's first picture when the show plays in order from a picture of its own
  // (not a web address, not at a random position).
  TFirstFrame(const TScreenSaverFile& Show, const std::string& StorePath, const std::string& TempFolder,
              int32_t ScreenWidth, int32_t ScreenHeight);
  ~TFirstFrame();  // waits for the work
  TFirstFrame(const TFirstFrame&) = delete;
  TFirstFrame& operator=(const TFirstFrame&) = delete;

  const int32_t ScreenWidth, ScreenHeight;
  const TBackgroundFuture Background;

  // True when the first picture's frame was prepared for exactly Job: Frame and Prepared
  // are then ComposePictureFrame's answer (waited for). Answers true once at most.
  bool TakePicture(const TPictureJob& Job, TPixelFrame& Frame, bool& Prepared);

 private:
  static bool SameWork(const TPictureJob& A, const TPictureJob& B);

  std::mutex Guard;
  bool HasPicture = false;
  TPictureJob PictureJob;
  std::future<std::pair<bool, TPixelFrame>> Picture;
};
