/*
 * Hosts a Flash movie through an engine that a separately loaded module creates, which uses a
 * Ruffle script folder found beside the executable or in the build tree. The constructor fails
 * unless the sandbox can run and both the module and the folder exist, then creates an engine
 * whose view fills the control. Because the engine reports no playback position, the control times
 * playback itself: PlayedBefore holds the milliseconds from earlier runs, the Running timer counts
 * the current run, and CurrentFrame derives the frame from them. A new background colour makes a
 * new engine.
 */
#include "ShockwaveFlash.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FlashEngine.h"
#include "MediaControlError.h"

namespace {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code Error;
  // On failure the path is empty, so the candidates below become plain names relative to the
  // working folder.
  return fs::read_symlink("/proc/self/exe", Error).parent_path();
}

// Installed beside the executable (or in its ../lib and ../share), else the build tree's.
std::string FirstExisting(const std::vector<fs::path>& Candidates) {
  for (const fs::path& Candidate : Candidates) {
    std::error_code Error;
    if (fs::exists(Candidate, Error)) return Candidate.string();
  }
  return {};
}

std::string ModulePath() {
  const fs::path Folder = ExecutableFolder();
  return FirstExisting({Folder / "screensaver-flash.so", Folder / "../lib/screensaver/screensaver-flash.so",
                        fs::path(SCREENSAVER_FLASH_MODULE)});
}

std::string RuffleFolder() {
  const fs::path Folder = ExecutableFolder();
  const std::string Script = FirstExisting({Folder / "ruffle/ruffle.js", Folder / "../share/screensaver/ruffle/ruffle.js",
                                            fs::path(SCREENSAVER_RUFFLE_FOLDER) / "ruffle.js"});
  // Returns the folder that holds ruffle.js, or an empty string when no candidate exists.
  return Script.empty() ? Script : fs::path(Script).parent_path().string();
}

// The web engine's sandbox refuses to run as root unless QTWEBENGINE_DISABLE_SANDBOX is set.
bool SandboxCanRun() { return ::geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"); }

// The module stays loaded for the life of the process: the engine's threads outlive any
// one control.
TCreateFlashEngine EngineFactory() {
  // The lambda runs once. A missing module or missing symbol is kept as null, so every later
  // control fails the same way.
  static const TCreateFlashEngine Factory = []() -> TCreateFlashEngine {
    const std::string Path = ModulePath();
    void* Module = Path.empty() ? nullptr : ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return Module ? reinterpret_cast<TCreateFlashEngine>(::dlsym(Module, "CreateFlashEngine")) : nullptr;
  }();
  return Factory;
}

}  // namespace

int FlashFrameAt(int64_t PlayedMs, double FrameRate, int FrameCount) {
  if (FrameCount <= 0 || !(FrameRate > 0) || PlayedMs <= 0) return 0;
  // Example: 2500 ms at 12 frames per second gives floor(30) = 30 frames. With 20 frames, that
  // wraps to frame 10.
  const auto Frames = static_cast<int64_t>(std::floor(static_cast<double>(PlayedMs) * FrameRate / 1000.0));
  return static_cast<int>(Frames % FrameCount);
}

// Qt takes this attribute only before the application object is created.
void PrepareFlashControls() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

bool FlashBackendPresent() { return SandboxCanRun() && !ModulePath().empty() && !RuffleFolder().empty(); }

TShockwaveFlash::TShockwaveFlash(QWidget* Parent) : QWidget(Parent) {
  if (!FlashBackendPresent()) throw TMediaControlError("no Flash player is installed");
  if (!EngineFactory()) throw TMediaControlError("the Flash player's engine module cannot be loaded");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  setFocusPolicy(Qt::StrongFocus);
  CreateEngine();
}

TShockwaveFlash::~TShockwaveFlash() = default;

void TShockwaveFlash::CreateEngine() {
  // The colour is fixed when the engine is created, which is why SetBackgroundColor rebuilds the
  // engine.
  Engine.reset(EngineFactory()(this, RuffleFolder().c_str(), FBackgroundColor));
  // The callbacks capture this. That is sound because the control owns the engine.
  Engine->OnLoaded = [this](const TFlashMovieInfo& Info) { Loaded(Info); };
  Engine->OnFailed = [this] { emit LoadFailed(); };
  layout()->addWidget(Engine->View());
  setFocusProxy(Engine->View());
}

void TShockwaveFlash::SetBackgroundColor(int Value) {
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
  // The colour belongs to the page, so a new page carries it.
  Engine.reset();
  CreateEngine();
}

void TShockwaveFlash::SetMovie(const QString& Value) {
  FMovie = Value;
  FReadyState = 0;
  FrameRate = 0;
  FrameCount = 0;
  PlayedBefore = 0;
  // The new movie's clock starts from zero and runs only after it has loaded.
  Running.invalidate();
  Engine->Load(Value);
}

void TShockwaveFlash::Loaded(const TFlashMovieInfo& Info) {
  FReadyState = ReadyStateComplete;
  FrameRate = Info.FrameRate;
  FrameCount = Info.FrameCount;
  // If Play came before the movie finished loading, the clock starts now.
  if (Playing) Running.start();
  emit ReadyStateChange(ReadyStateComplete);
}

void TShockwaveFlash::Play() {
  Playing = true;
  Engine->Play();
  // Before the movie is complete, the clock stays off, and Loaded starts it.
  if (FReadyState == ReadyStateComplete && !Running.isValid()) Running.start();
}

void TShockwaveFlash::Stop() {
  Playing = false;
  Engine->Pause();
  // The played time is taken before the timer is invalidated, or the current run would be lost.
  PlayedBefore = PlayedMs();
  Running.invalidate();
}

void TShockwaveFlash::GotoFrame(int Frame) {
  // Only frame 0 is acted on: it restarts the count, and the timer too when it runs.
  if (Frame != 0) return;
  PlayedBefore = 0;
  if (Running.isValid()) Running.start();
}

int64_t TShockwaveFlash::PlayedMs() const { return PlayedBefore + (Running.isValid() ? Running.elapsed() : 0); }

int TShockwaveFlash::CurrentFrame() const { return FlashFrameAt(PlayedMs(), FrameRate, FrameCount); }

void TShockwaveFlash::SetPointerVisible(bool Visible) {
  setCursor(Visible ? Qt::ArrowCursor : Qt::BlankCursor);
  Engine->SetPointerVisible(Visible);
}
