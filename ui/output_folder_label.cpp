#include "ui/output_folder_label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <string_view>

#include "core/text/path_shortening.h"

namespace notarex {

namespace {

// The panel's layout, in pixels at 96 dots per inch.
constexpr int kLabelLeft = 4;
constexpr int kLabelTop = 6;
constexpr int kLabelHeight = 12;
constexpr int kLabelRightGap = 80;
constexpr int kButtonTop = 2;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 20;
constexpr int kButtonRightGap = 2;

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

void ShowOutputFolder(QLabel& label, QPushButton& runButton, int panelWidth,
                      const std::string& folder, const QFont& font) {
  const int labelWidth = std::max(0, panelWidth - kLabelLeft - kLabelRightGap);
  label.setGeometry(kLabelLeft, kLabelTop, labelWidth, kLabelHeight);
  runButton.setGeometry(panelWidth - kButtonRightGap - kButtonWidth, kButtonTop, kButtonWidth,
                        kButtonHeight);
  const QFontMetrics metrics(font);
  const auto measure = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(Text(text));
  };
  label.setText(Text(notarex::ShortenPath(folder, labelWidth, measure)));
  // A screen reader hears what the line is and the whole folder, however short the
  // shown text.
  label.setAccessibleName(Text("出力フォルダ: ") + Text(folder));
}

}  // namespace notarex
