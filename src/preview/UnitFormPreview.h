// The preview window: never shown itself, it puts the show's preview picture into the
// host's window and ends the program as soon as that window is hidden or gone.
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>

#include "ForeignWindow.h"

class TQorMediaPlayer;

class TForm1 : public QWidget {
 public:
  // Builds the preview in PreviewParentWindow (FormCreate) and starts watching it.
  TForm1();
  ~TForm1() override;

  std::unique_ptr<TQorMediaPlayer> PreviewPlayer;
  QTimer Timer1;

 private:
  void FormCreate();
  void ShowStorePicture();
  void Timer1Timer();
  void FormClose();

  TForeignWindow ParentWindow;
};
