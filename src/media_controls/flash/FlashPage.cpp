#include "FlashPage.h"

namespace {

// The player's configuration: a movie may not reach the network, open addresses, call
// the page's scripts, show menus, go full screen or ask for a click before playing; the
// view shows the movie's first frame as soon as it is loaded. FlashStatus() reports
// [load number, ready, frame rate, frame count] to the control, which polls it; ready
// becomes 4 two animation frames after the movie's data arrived, when the player has
// drawn its first frame and the compositor has shown it, and -1 when the player gave up
// on the file. The player's own error panel is never shown over a screensaver: a movie
// that fails leaves its rectangle black.
constexpr const char* Page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: %2; }
ruffle-player { display: block; width: 100vw; height: 100vh; }
html.nopointer, html.nopointer * { cursor: none !important; }
</style>
<script>
window.RufflePlayer = { config: {
  publicPath: "%1", polyfills: false, autoplay: "on", unmuteOverlay: "hidden",
  splashScreen: false, preloader: false, contextMenu: "off", menu: false,
  allowNetworking: "none", openUrlMode: "deny", allowScriptAccess: false,
  allowFullscreen: false, upgradeToHttps: false, warnOnUnsupportedContent: false,
  showSwfDownload: false, letterbox: "on", scale: "showAll", backgroundColor: "%2",
  logLevel: "error"
} };
</script>
<script src="%1ruffle.js"></script>
</head><body><script>
"use strict";
const Player = window.RufflePlayer.newest().createPlayer();
document.body.appendChild(Player);
const Quiet = document.createElement("style");
Quiet.textContent = "#panic { display: none !important; }";
Player.shadowRoot.appendChild(Quiet);
let LoadNumber = 0, Ready = 0, Info = null;
Player.addEventListener("loadeddata", () => {
  const Number = LoadNumber;
  Info = Player.ruffle().metadata;
  requestAnimationFrame(() => requestAnimationFrame(() => { if (Number === LoadNumber) Ready = 4; }));
});
window.FlashLoad = (Number, Url) => {
  LoadNumber = Number; Ready = 1; Info = null;
  Player.ruffle().load({ url: Url }).catch(() => { Ready = -1; });
};
window.FlashStatus = () => {
  if (Ready > 0 && Ready < 4 && Player.shadowRoot.getElementById("panic")) Ready = -1;
  return [LoadNumber, Ready, Info ? Info.frameRate : 0, Info ? Info.numFrames : 0];
};
window.FlashPlay = () => { if (Player.ruffle().readyState) Player.ruffle().resume(); };
window.FlashPause = () => { if (Player.ruffle().readyState) Player.ruffle().suspend(); };
window.FlashPointer = (Visible) => document.documentElement.classList.toggle("nopointer", !Visible);
</script></body></html>
)";

}  // namespace

QByteArray FlashPageHtml(const QString& BaseUrl, int BackgroundColor) {
  const QString Css = QString("#%1%2%3")
                          .arg(BackgroundColor & 0xFF, 2, 16, QChar('0'))
                          .arg((BackgroundColor >> 8) & 0xFF, 2, 16, QChar('0'))
                          .arg((BackgroundColor >> 16) & 0xFF, 2, 16, QChar('0'));
  return QString::fromUtf8(Page).arg(BaseUrl, Css).toUtf8();
}
