/*
 * Takes the display choice from the process environment, tells whether offscreen became the
 * fallback, and builds the argument vector that carries the choice to Qt.
 */
#include "platform/session/display_choice.h"

#include <cstdlib>

namespace notarex {

DisplayChoice ChooseDisplay() {
  return ChooseDisplay([](const char* name) { return std::getenv(name); });
}

bool HasNoDisplay(const DisplayChoice& choice, const QString& platformName) {
  return choice.offscreenMeansNoDisplay && platformName == QLatin1String("offscreen");
}

QtArguments::QtArguments(const char* programName, const DisplayChoice& choice) {
  words_.emplace_back(programName != nullptr ? programName : "");
  if (!choice.platforms.isEmpty()) {
    words_.emplace_back("-platform");
    words_.push_back(choice.platforms.toStdString());
  }
  // Pointers are taken only once words_ is complete, since growing it could move the strings.
  for (std::string& word : words_) {
    argv_.push_back(word.data());
  }
  argc_ = static_cast<int>(words_.size());
  argv_.push_back(nullptr);
}

}  // namespace notarex
