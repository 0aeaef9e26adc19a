#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

// Looks at the modal message box that the code under test opens and then answers it,
// the way a user would.

namespace notarex::box_probe {

// What the open box showed.
struct SeenBox {
  bool seen = false;
  QString title;
  QString text;
  Qt::TextFormat textFormat = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::vector<QMessageBox::StandardButton> buttons;  // in the box's order
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
};

// Once a modal QMessageBox is open, records it into `seen` and runs `answer` on it.
// Call right before the code that opens the box.
void WhenBoxOpens(SeenBox& seen, std::function<void(QMessageBox&)> answer);

// Answers: a key press sent to the box, or a click on one of its standard buttons.
void PressKey(QMessageBox& box, Qt::Key key);
void Click(QMessageBox& box, QMessageBox::StandardButton button);

}  // namespace notarex::box_probe
