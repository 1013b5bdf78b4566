/*
 * Gives the screen size in device pixels, from SCREENSAVER_SCREEN when it parses and otherwise
 * from Qt's primary screen.
 */
#include "ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// "WxH" with two positive whole numbers; anything else is no size.
QSize ParseSize(std::string_view Text) {
  const size_t Cross = Text.find('x');
  if (Cross == std::string_view::npos) return {};
  int Width = 0;
  int Height = 0;
  const char* WidthEnd = Text.data() + Cross;
  const char* HeightEnd = Text.data() + Text.size();
  const auto W = std::from_chars(Text.data(), WidthEnd, Width);
  const auto H = std::from_chars(WidthEnd + 1, HeightEnd, Height);
  // Both numbers must fill their parts exactly: "1920x1080" passes, while "1920x" and "1920 x1080"
  // fail.
  if (W.ec != std::errc() || W.ptr != WidthEnd || H.ec != std::errc() || H.ptr != HeightEnd) return {};
  if (Width <= 0 || Height <= 0) return {};
  return {Width, Height};
}

}  // namespace

QSize ForcedScreenSize() {
  const char* Forced = std::getenv("SCREENSAVER_SCREEN");
  return Forced ? ParseSize(Forced) : QSize();
}

QSize PrimaryScreenSize() {
  if (const QSize Forced = ForcedScreenSize(); Forced.isValid()) return Forced;
  // Before the application exists there is no screen to ask.
  const QScreen* Screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
  if (!Screen) return {};
  const QSize Logical = Screen->geometry().size();
  const double Ratio = Screen->devicePixelRatio();
  // Rounded, not truncated: 1366 logical pixels at ratio 1.25 is 1707.5, which gives 1708.
  return {static_cast<int>(std::lround(Logical.width() * Ratio)),
          static_cast<int>(std::lround(Logical.height() * Ratio))};
}
