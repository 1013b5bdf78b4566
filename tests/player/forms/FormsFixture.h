// Shared set-up of the player form tests: a QApplication on the offscreen platform, a
// show object as CurrentShow, a Temp folder and a media store in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <memory>

#include "Globals.h"
#include "UnitScreenSaverFile.h"

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    qputenv("SCREENSAVER_SCREEN", "320x240");
    App = std::make_unique<QApplication>(Argc, Argv);
  }
  void TearDown() override { App.reset(); }

 private:
  int Argc = 1;
  char Program[16] = "forms_test";
  char* Argv[2] = {Program, nullptr};
  std::unique_ptr<QApplication> App;
};

// Runs the event loop until Done holds or the time is up; returns Done's last answer.
inline bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 5000) {
  QElapsedTimer Clock;
  Clock.start();
  while (!Done() && Clock.elapsed() < TimeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return Done();
}

inline QByteArray JpegOf(QColor Colour, int W, int H) {
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(Colour);
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  Image.save(&Buffer, "JPG", 95);
  return Bytes;
}

class TFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    TempFolder = Folder.filePath("Temp").toStdString();
    StorePath = Folder.filePath("Show.mda").toStdString();
    CurrentShow = &Show;
  }
  void TearDown() override { CurrentShow = nullptr; }

  // Appends Bytes to the media store and returns a picture item pointing at them.
  TItemRecord StoreItem(const QByteArray& Bytes, const std::string& Caption = {}) {
    std::ofstream Store(StorePath, std::ios::binary | std::ios::app);
    const auto Offset = static_cast<int32_t>(Store.tellp());
    Store.write(Bytes.constData(), Bytes.size());
    TItemRecord Item;
    Item.Kind = mkPicture;
    Item.Caption = Caption;
    Item.Path = "picture.png";  // store pictures are JPEG whatever the name says
    Item.StoreOffset = Offset;
    Item.StoreLength = static_cast<int32_t>(Bytes.size());
    return Item;
  }

  void Add(const TItemRecord& Item) { Show.PicturePlaylist.Add() = Item; }

  QTemporaryDir Folder;
  TMulitFile Show;
};
