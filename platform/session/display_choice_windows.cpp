#include "platform/session/display_choice.h"

namespace notarex {

DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>&) {
  // Every Windows session has its desktop; Qt's own choice (the windows platform, or
  // QT_QPA_PLATFORM where that is set) always has a display, offscreen included.
  return {};
}

}  // namespace notarex
