// The part the video and RealMedia controls share: a native child window that mpv draws
// into, filling the control, and the mpv player bound to it.
#pragma once

#include <QWidget>
#include <memory>

#include "MpvHandle.h"

class TMpvControl : public QWidget {
  Q_OBJECT

 public:
  // Throws TMediaControlError when no player can be started, as creating a control that is
  // not installed does.
  explicit TMpvControl(QWidget* Parent = nullptr);
  ~TMpvControl() override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

  QWidget* Surface;
  std::unique_ptr<TMpvHandle> Player;
};
