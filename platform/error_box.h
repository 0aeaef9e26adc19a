#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

// The platform's standard error box, in which failures that the program does not
// handle itself (a settings file that cannot be opened or created) are reported.

namespace notarex {

// The text the box shows: the message followed by ".".
std::string StandardErrorText(std::string_view message);

// Shows the standard error box: the message followed by ".", the application title as
// caption, the error icon and an OK button; modal, owned by `parent` or, without one,
// by the application. With a hook set, the hook is given the text instead.
void ShowStandardErrorBox(QWidget* parent, std::string_view message);

// Receives the text (message and ".") in place of the box.
using ErrorBoxHook = std::function<void(std::string_view text)>;

// Replaces the box by `hook` (an empty hook brings the box back) and returns the
// previous hook. For in-process tests; not thread-safe.
ErrorBoxHook SetErrorBoxHookForTesting(ErrorBoxHook hook);

}  // namespace notarex
