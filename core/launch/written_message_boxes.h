#pragma once

#include <functional>
#include <ostream>
#include <string_view>
#include <utility>

#include "core/launch/message_boxes.h"

// Message boxes that nobody can answer (no display, or the program is being ended): each
// box is written to a stream instead and takes the answer its Escape key gives.

namespace notarex {

// The answer of the Escape key: Cancel where there is a Cancel button, otherwise OK.
MessageAnswer EscapeAnswer(MessageButtons buttons);

// Writes each box as "<caption>: <text>", its line breaks as line feeds, followed by the
// answer taken in brackets when the box asks a question, and one line feed.
class WrittenMessageBoxes : public MessageBoxes {
 public:
  explicit WrittenMessageBoxes(std::ostream& out) : out_(out) {}

  MessageAnswer Show(std::string_view text, std::string_view caption,
                     MessageButtons buttons) override;

 private:
  std::ostream& out_;
};

// Shows each box through `shown`, or through `written` while `unattended()` is true.
class RoutedMessageBoxes : public MessageBoxes {
 public:
  RoutedMessageBoxes(MessageBoxes& shown, MessageBoxes& written, std::function<bool()> unattended)
      : shown_(shown), written_(written), unattended_(std::move(unattended)) {}

  MessageAnswer Show(std::string_view text, std::string_view caption,
                     MessageButtons buttons) override {
    return (unattended_() ? written_ : shown_).Show(text, caption, buttons);
  }

 private:
  MessageBoxes& shown_;
  MessageBoxes& written_;
  std::function<bool()> unattended_;
};

}  // namespace notarex
