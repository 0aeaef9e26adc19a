/*
 * Settles the answer from the buttons alone, before any output, so Show never waits for input.
 */
#include "core/launch/written_message_boxes.h"

#include "core/text/line_breaks.h"

namespace notarex {

MessageAnswer EscapeAnswer(MessageButtons buttons) {
  return buttons == MessageButtons::OkCancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

MessageAnswer WrittenMessageBoxes::Show(std::string_view text, std::string_view caption,
                                        MessageButtons buttons) {
  const MessageAnswer answer = EscapeAnswer(buttons);
  out_ << caption << ": " << ToUnixLineBreaks(text);
  if (buttons == MessageButtons::OkCancel) {
    out_ << (answer == MessageAnswer::Ok ? " [OK]" : " [Cancel]");
  }
  // Flushed at once, so the message is out even if the program ends right after.
  out_ << '\n' << std::flush;
  return answer;
}

}  // namespace notarex
