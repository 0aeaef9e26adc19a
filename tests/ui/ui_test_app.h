#pragma once

#include <QApplication>

#include "platform/window_font.h"

// The tests run with gtest's own main; the first fixture that needs widgets creates the
// one application object of the process, as the program's start-up does.
inline void EnsureTestApplication() {
  if (QApplication::instance() != nullptr) {
    return;
  }
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  InstallFontSubstitutions();
}
