// One QApplication on the offscreen platform for a whole test program, made before the
// first test and destroyed after the last, while Qt's own statics still live.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { App = std::make_unique<QApplication>(Argc, Argv); }
  void TearDown() override { App.reset(); }

 private:
  int Argc = 1;
  char Program[16] = "options_test";
  char* Argv[2] = {Program, nullptr};
  std::unique_ptr<QApplication> App;
};

inline ::testing::Environment* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);
