#pragma once

#include <string>

class QFont;
class QLabel;
class QPushButton;

namespace notarex {

// Lays out the label and the run button on a panel `panelWidth` wide and shows `folder` in
// the label, shortened to the label's width as measured with `font`.
void ShowOutputFolder(QLabel& label, QPushButton& runButton, int panelWidth,
                      const std::string& folder, const QFont& font);

}  // namespace notarex
