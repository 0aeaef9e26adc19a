#pragma once

#include <QPointer>
#include <QWidget>
#include <string_view>

#include "core/launch/message_boxes.h"

namespace notarex {

// The application's modal message box: no icon, the caption and text given (UTF-8),
// the text shown as plain text with its CR LF, LF CR and lone CR line ends turned into
// line breaks. With OkCancel, OK is the default button and Escape answers Cancel;
// closing the box any other way answers Cancel too. With Ok alone every way of
// closing it answers Ok.
class QtMessageBoxes : public MessageBoxes {
 public:
  // `parent` owns the boxes and is centred on; without one (or once it is gone) the
  // boxes belong to the application.
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}

  void SetParent(QWidget* parent) { parent_ = parent; }

  MessageAnswer Show(std::string_view text, std::string_view caption,
                     MessageButtons buttons) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace notarex
