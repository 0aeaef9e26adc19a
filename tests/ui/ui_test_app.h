#pragma once

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

#include "platform/look/window_font.h"

namespace notarex {

// The tests run with gtest's own main; the first fixture that needs widgets creates the
// one application object of the process, as the program's start-up does.
inline void EnsureTestApplication() {
  if (QApplication::instance() != nullptr) {
    return;
  }
#ifdef NOTAREX_TEST_FONT_DIR
  // Qt's offscreen platform on Windows finds its fonts in the folder QT_QPA_FONTDIR
  // names, not among the system's (see tests/ui/CMakeLists.txt).
  if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR")) {
    qputenv("QT_QPA_FONTDIR", NOTAREX_TEST_FONT_DIR);
  }
#endif
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  InstallFontSubstitutions();
}

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '{';
  for (const QString& s : l) {
    PrintTo(s, os);
    *os << ' ';
  }
  *os << '}';
}
inline void PrintTo(const QPoint& p, std::ostream* os) {
  *os << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* os) {
  *os << s.width() << 'x' << s.height();
}
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << 'x' << r.height() << '+' << r.x() << '+' << r.y();
}

}  // namespace notarex
