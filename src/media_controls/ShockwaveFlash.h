// The Flash control: a widget with the properties, operations and event the player relies
// on, playing movies with the SWF player inside a web engine. The engine is a module of its
// own, opened at the first control, so nothing else pays for it.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

class TFlashEngine;
struct TFlashMovieInfo;

class TShockwaveFlash : public QWidget {
  Q_OBJECT

 public:
  // OnReadyStateChange's state for a loaded movie.
  static constexpr int ReadyStateComplete = 4;

  // Throws TMediaControlError when the engine module or the SWF player is missing.
  explicit TShockwaveFlash(QWidget* Parent = nullptr);
  ~TShockwaveFlash() override;

  bool Menu() const { return FMenu; }
  // The control never shows a menu; the property is kept for its callers.
  void SetMenu(bool Value) { FMenu = Value; }
  int BackgroundColor() const { return FBackgroundColor; }
  // 0x00BBGGRR, shown around and behind the movie; takes effect for the next movie.
  void SetBackgroundColor(int Value);
  const QString& Movie() const { return FMovie; }
  // A path or an http/https address; loads the movie, which plays once loaded unless
  // stopped. ReadyStateChange(4) follows when its first frame is on screen.
  void SetMovie(const QString& Value);

  void Play();
  void Stop();
  bool IsPlaying() const { return Playing; }
  // Only frame 0 is supported: the played time starts again.
  void GotoFrame(int Frame);
  // The frame the movie's timeline is at, 0-based: the time played since the first frame
  // appeared times the movie's frame rate, wrapped at its frame count.
  int CurrentFrame() const;
  int ReadyState() const { return FReadyState; }
  // The pointer over the movie: the movie's own when set, none otherwise.
  void SetPointerVisible(bool Visible);

 signals:
  void ReadyStateChange(int NewState);
  // The movie cannot be played; it will never reach ready state 4.
  void LoadFailed();

 private:
  void Loaded(const TFlashMovieInfo& Info);
  int64_t PlayedMs() const;
  void CreateEngine();

  std::unique_ptr<TFlashEngine> Engine;
  bool FMenu = true;
  int FBackgroundColor = 0;
  QString FMovie;
  int FReadyState = 0;
  double FrameRate = 0;
  int FrameCount = 0;
  bool Playing = false;
  int64_t PlayedBefore = 0;  // ms played before the current run
  QElapsedTimer Running;     // valid while the loaded movie plays
};

// The frame a timeline is at after PlayedMs of playing at FrameRate, wrapped at FrameCount.
int FlashFrameAt(int64_t PlayedMs, double FrameRate, int FrameCount);

// The web engine shares its graphics context with the application's: a process that may
// create a Flash control calls this before its application object exists. Others do
// not, so they never set up that context.
void PrepareFlashControls();

// True when the engine module and the SWF player's files are installed and the engine can
// run here: as root its sandbox cannot, so there only with QTWEBENGINE_DISABLE_SANDBOX set.
// Looks at files only; nothing is loaded.
bool FlashBackendPresent();
