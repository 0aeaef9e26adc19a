#pragma once

// The one application object of an in-process window test.

#include <QApplication>

namespace notarex::testing {

inline void EnsureApplication() {
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "notarex-tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8("notarex実行ツール"));
  }
}

}  // namespace notarex::testing
