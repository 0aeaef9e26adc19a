#pragma once

#include <QObject>

// A request to end the program that must not wait for the user: once it is made, every
// dialog and message box that is open closes as its Escape key would close it, and every
// one that opens afterwards closes as soon as it is shown, so that the code that opened
// it goes on at once (with the answer Escape gives) and the program can end.

namespace notarex {

class EndingRequest : public QObject {
  Q_OBJECT

 public:
  explicit EndingRequest(QObject* parent = nullptr);
  ~EndingRequest() override;

  // Closes the open dialogs and from now on every dialog that is shown.
  void Request();

  bool IsRequested() const { return requested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool requested_ = false;
};

}  // namespace notarex
