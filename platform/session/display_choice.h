#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

// Which Qt platform plugin the program starts on, chosen so that a missing display never
// aborts the start: a batch run needs no display, and an interactive start without one
// can say so and end.
//
// The rule on Linux:
//  - QT_QPA_PLATFORM set (not empty): Qt takes it as it documents; nothing is added.
//  - WAYLAND_DISPLAY set: Qt chooses as it always does; nothing is added.
//  - DISPLAY set: "xcb;offscreen". Qt tries the X display with its own connection rules
//    (address, screen, authorisation) and, where it cannot connect, goes on with the
//    offscreen platform instead of aborting. No second connection is made to find out.
//  - nothing set: "offscreen" at once; there is no display to try.
// The program has no display exactly when it ends up on the offscreen platform although
// the environment did not ask for it.
//
// On Windows Qt always chooses (its windows platform, or QT_QPA_PLATFORM where that is
// set) and the program always has a display: offscreen there is only ever asked for.

namespace notarex {

struct DisplayChoice {
  // The platform list handed to QApplication as its "-platform" value; empty: none.
  QString platforms;
  // Whether the offscreen platform stands in for a display that could not be reached.
  bool offscreenMeansNoDisplay = false;
};

// Reads QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY through `environment` (which gives
// nullptr for an unset variable); on Windows reads nothing and adds nothing.
DisplayChoice ChooseDisplay(const std::function<const char*(const char*)>& environment);

// The same, from the process environment.
DisplayChoice ChooseDisplay();

// Whether the running application, started with `choice`, has no display.
bool HasNoDisplay(const DisplayChoice& choice, const QString& platformName);

// The arguments QApplication is given: the program's name and, where `choice` names
// platforms, "-platform" with them. The program's own words never reach Qt, so none of
// them is taken for one of Qt's options. The strings live as long as the object.
class QtArguments {
 public:
  QtArguments(const char* programName, const DisplayChoice& choice);
  QtArguments(const QtArguments&) = delete;
  QtArguments& operator=(const QtArguments&) = delete;

  int& argc() { return argc_; }
  char** argv() { return argv_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  int argc_ = 0;
};

}  // namespace notarex
