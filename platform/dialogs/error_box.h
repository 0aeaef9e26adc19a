#pragma once

#include <QWidget>
#include <string>
#include <string_view>

// The platform's standard error box, in which failures that the program does not
// handle itself (a settings file that cannot be opened or created) are reported.

namespace notarex {

// The text the box shows: the message followed by ".".
std::string StandardErrorText(std::string_view message);

// Shows the standard error box: the message followed by ".", the application title as
// caption, the error icon and an OK button; modal, owned by `parent` or, without one,
// by the application. The window reaches it through its injected error-box function,
// so tests give the window their own.
void ShowStandardErrorBox(QWidget* parent, std::string_view message);

}  // namespace notarex
