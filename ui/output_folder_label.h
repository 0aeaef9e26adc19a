#pragma once

#include <string>

class QFont;
class QLabel;
class QPushButton;

// Lays out the bottom panel for its width `panelWidth`: the label widens with the panel
// and keeps its gap to the right edge, the run button follows the right edge. The label
// then shows `folder` shortened to the label's width as measured with `font`.
void ShowOutputFolder(QLabel& label, QPushButton& runButton, int panelWidth,
                      const std::string& folder, const QFont& font);
