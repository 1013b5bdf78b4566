#include "UnitFormPreview.h"

#include <QCoreApplication>
#include <cstdio>
#include <system_error>

#include "Globals.h"
#include "MemoryStream.h"
#include "UnitGlobe.h"
#include "UnitMediaPlayer.h"
#include "UnitScreenSaverFile.h"

namespace {
constexpr int ParentCheckInterval = 100;
constexpr uint32_t PanelColour = 0x000000;
}  // namespace

TForm1::TForm1() : ParentWindow(static_cast<uint32_t>(PreviewParentWindow)) {
  FormCreate();
  Timer1.setInterval(ParentCheckInterval);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  Timer1.start();
}

TForm1::~TForm1() { FormClose(); }

void TForm1::FormCreate() {
  PreviewPlayer.reset();
  if (!CurrentShow->ShowPreviewPicture || !ParentWindow.Exists()) return;
  const std::optional<TForeignGeometry> Box = ParentWindow.Geometry();
  if (!Box) return;
  PreviewPlayer =
      std::make_unique<TQorMediaPlayer>(PreviewParentWindow, 0, 0, Box->Width, Box->Height, PanelColour);
  PreviewPlayer->AutoPlay = true;
  PreviewPlayer->SetControlsHidden(true);
  if (CurrentShow->PreviewPictureOffset == StoreOffsetFile)
    PreviewPlayer->ShowFile(CurrentShow->PreviewPicture);
  else
    ShowStorePicture();
}

// The picture is decoded straight from memory: a file of a fixed name in a Temp folder
// that several shows and users may share could be replaced or read by anyone between
// its writing and its deletion. A failure leaves the panel black; the preview runs
// hidden inside another program's window, where a dialog has no place.
void TForm1::ShowStorePicture() {
  TMemoryStream Bytes;
  try {
    if (!CurrentShow->ExtractToStream(StorePath, Bytes, CurrentShow->PreviewPictureOffset,
                                      CurrentShow->PreviewPictureLength)) {
      std::fprintf(stderr, "screensaver: cannot read the preview picture from %s\n", StorePath.c_str());
      return;
    }
  } catch (const std::system_error& Error) {
    std::fprintf(stderr, "screensaver: cannot read the preview picture from %s: %s\n", StorePath.c_str(),
                 Error.what());
    return;
  }
  PreviewPlayer->ShowJpeg(Bytes);
}

void TForm1::Timer1Timer() {
  if (ParentWindow.Viewable()) return;
  Timer1.stop();
  FormClose();
  QCoreApplication::exit(0);
}

void TForm1::FormClose() { PreviewPlayer.reset(); }
