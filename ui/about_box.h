#pragma once

#include <QDialog>
#include <QLineEdit>

class QFrame;
class QLabel;
class QPushButton;

namespace notarex {

class FrameCentring;

// A borderless, read-only text line that looks like a label but whose text can be
// selected and copied. Unlike QLineEdit it does not select its text when it receives
// the focus from the keyboard.
class TReadOnlyLine : public QLineEdit {
  Q_OBJECT

 public:
  explicit TReadOnlyLine(const QString& text, QWidget* parent);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// The version information box: the program's icon, name and version, the copyright
// notice and the project's home page and e-mail addresses. One instance is created
// hidden at start-up and shown modally by the help menu. It is laid out in pixels at
// 96 dpi (client area 322 x 108), which Qt scales with the screen's scale factor.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  void setVisible(bool visible) override;

  // The controls, in layout order.
  QLabel* ProductName;
  QLabel* Copyright;
  QFrame* Bevel1;
  QLabel* ProgramIcon;
  TReadOnlyLine* HomePage;
  TReadOnlyLine* EMail;
  QFrame* Panel1;
  QPushButton* OKButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  FrameCentring* centring_ = nullptr;
};

}  // namespace notarex
