/*
 * Starts building the show's background on its own thread as soon as the object exists. When the
 * show plays in list order without random placement and its first item is a local picture, it also
 * composes that picture over the background on a second thread. The form later offers its own job
 * to TakePicture, and only a job doing the same work gets the ready frame, once. The destructor
 * waits for both threads, because they read this object's fields.
 */
#include "FirstFrame.h"

#include <system_error>
#include <utility>

#include "UnitBackground.h"
#include "UnitScreenSaverFile.h"

TBackgroundFuture StartBackground(const TScreenSaverFile& Show, const std::string& StorePath,
                                  const std::string& TempFolder, int32_t ScreenWidth, int32_t ScreenHeight,
                                  const TBackgroundFuture& After) {
  // Show is captured by reference and read on another thread, so it has to outlive the build; a
  // valid After makes this build wait for an earlier one first.
  const auto Build = [&Show, StorePath, TempFolder, ScreenWidth, ScreenHeight, After] {
    if (After.valid()) After.wait();
    return std::make_shared<const TPixelFrame>(
        BuildBackgroundBitmap(Show, StorePath, TempFolder, ScreenWidth, ScreenHeight));
  };
  try {
    // std::async throws std::system_error when no thread can be started; the fallback returns an
    // already-ready shared future, so callers see the same type either way.
    return std::async(std::launch::async, Build).share();
  } catch (const std::system_error&) {
    // No thread to be had: the background is built here and now.
    std::promise<std::shared_ptr<const TPixelFrame>> Built;
    Built.set_value(Build());
    return Built.get_future().share();
  }
}

TFirstFrame::TFirstFrame(const TScreenSaverFile& Show, const std::string& StorePath, const std::string& TempFolder,
                         int32_t ScreenWidth_, int32_t ScreenHeight_)
    : ScreenWidth(ScreenWidth_),
      ScreenHeight(ScreenHeight_),
      Background(StartBackground(Show, StorePath, TempFolder, ScreenWidth_, ScreenHeight_)) {
  // Only this case is sure to show item 0 first with a known layout; otherwise nothing is prepared
  // ahead.
  if (Show.MediaPlayOrder != 0 || Show.ImageRandomPosition != 0 || Show.PicturePlaylist.Count() == 0) return;
  TItemRecord Item;
  Show.PicturePlaylist.Get(0, Item);
  if (Item.Kind != mkPicture || Item.StoreOffset == StoreOffsetWeb) return;
  PictureJob.Item = Item;
  PictureJob.StorePath = StorePath;
  PictureJob.ScreenWidth = ScreenWidth;
  PictureJob.ScreenHeight = ScreenHeight;
  PictureJob.EnlargeFit = Show.ImageEnlargeFit != 0;
  PictureJob.Tile = Show.ImageTile != 0;
  // The picture is composed over the background, so it waits for it; the decoding of a
  // big picture still overlaps the start of the application.
  try {
    Picture = std::async(std::launch::async, [this] {
      TPictureJob Job = PictureJob;
      // Blocks until the background exists.
      Job.Background = Background.get();
      std::pair<bool, TPixelFrame> Result;
      Result.first = ComposePictureFrame(Job, Result.second);
      return Result;
    });
    HasPicture = true;
  } catch (const std::system_error&) {
    // No thread to be had: the form prepares the picture as it always does.
  }
}

TFirstFrame::~TFirstFrame() {
  if (Picture.valid()) Picture.wait();
  Background.wait();
}

// A job with random placement never matches, since its frame would depend on its seed.
bool TFirstFrame::SameWork(const TPictureJob& A, const TPictureJob& B) {
  return A.Item.Path == B.Item.Path && A.Item.StoreOffset == B.Item.StoreOffset &&
         A.Item.StoreLength == B.Item.StoreLength && A.StorePath == B.StorePath && A.ScreenWidth == B.ScreenWidth &&
         A.ScreenHeight == B.ScreenHeight && A.EnlargeFit == B.EnlargeFit && A.Tile == B.Tile && !A.RandomPosition &&
         !B.RandomPosition;
}

bool TFirstFrame::TakePicture(const TPictureJob& Job, TPixelFrame& Frame, bool& Prepared) {
  // The lock makes the check and the clearing of HasPicture one step, so only one caller gets the
  // frame; a std::future can be read just once.
  const std::lock_guard Lock(Guard);
  if (!HasPicture || !SameWork(Job, PictureJob)) return false;
  HasPicture = false;
  auto Result = Picture.get();
  Prepared = Result.first;
  Frame = std::move(Result.second);
  return true;
}
