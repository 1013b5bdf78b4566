// The size the player covers and draws in, in device pixels.
#pragma once

#include <QSize>

// The primary screen's size in physical pixels (its geometry times its device pixel
// ratio), so that frames are painted 1:1 and never scaled. SCREENSAVER_SCREEN=WxH
// overrides it (tests and packaging); an empty size when there is no screen.
QSize PrimaryScreenSize();

// The size SCREENSAVER_SCREEN=WxH pretends, or an empty size when it is unset or malformed.
QSize ForcedScreenSize();
