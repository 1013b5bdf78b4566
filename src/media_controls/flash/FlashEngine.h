// What the Flash control asks of the separately linked web-engine module. The module is
// opened with dlopen at the first Flash control, so nothing but this header is shared: the
// player and every other mode never map the web engine.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

struct TFlashMovieInfo {
  double FrameRate = 0;  // frames per second, as the movie declares
  int FrameCount = 0;
};

class TFlashEngine {
 public:
  virtual ~TFlashEngine() = default;

  // The widget that shows the movie; owned by the engine's parent.
  virtual QWidget* View() = 0;
  // A file path or an http/https address. Loading is asynchronous: OnLoaded follows once the
  // movie's first frame is on screen, or OnFailed when the player gives up on it; a movie
  // that hangs reports neither.
  virtual void Load(const QString& Movie) = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // The pointer over the movie: the page's own (arrow, or a movie's hand over a button)
  // or none.
  virtual void SetPointerVisible(bool Visible) = 0;

  std::function<void(const TFlashMovieInfo&)> OnLoaded;
  // The SWF player gave up on the movie (not a movie, damaged, not found).
  std::function<void()> OnFailed;
};

// The module's one entry point, looked up by name after dlopen. RuffleFolder holds the
// SWF player's script and WebAssembly files; BackgroundColor is 0x00BBGGRR.
extern "C" {
using TCreateFlashEngine = TFlashEngine* (*)(QWidget* Parent, const char* RuffleFolder, int BackgroundColor);
TFlashEngine* CreateFlashEngine(QWidget* Parent, const char* RuffleFolder, int BackgroundColor);
}
