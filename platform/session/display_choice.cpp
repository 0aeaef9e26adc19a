#include "platform/session/display_choice.h"

#include <cstdlib>

namespace notarex {

namespace {

// Windows: every session has its desktop; Qt's own choice (the windows platform, or
// QT_QPA_PLATFORM where that is set) always has a display, offscreen included.
#ifdef _WIN32
constexpr bool kQtsChoiceHasADisplay = true;
#else
constexpr bool kQtsChoiceHasADisplay = false;
#endif

bool IsSet(const std::function<const char*(const char*)>& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>& environment) {
  if (kQtsChoiceHasADisplay || IsSet(environment, "QT_QPA_PLATFORM") ||
      IsSet(environment, "WAYLAND_DISPLAY")) {
    return {};
  }
  if (IsSet(environment, "DISPLAY")) {
    return {QStringLiteral("xcb;offscreen"), true};
  }
  return {QStringLiteral("offscreen"), true};
}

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
