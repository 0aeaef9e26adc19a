#pragma once

#include <QByteArray>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace notarex {

// The input list in a list widget: each row shows its path's bytes decoded (PathText), and a
// row whose text does not encode back to those bytes (a name that is not valid UTF-8) also
// holds the bytes as item data, so that such a name keeps its bytes.

// Rows for one insertion: each row's text, and the bytes of the rows whose text does not
// encode back to their path, by position in `texts`, in ascending order.
struct InputRowBatch {
  QStringList texts;
  std::vector<std::pair<qsizetype, QByteArray>> oddBytes;

  // Adds the row of path `bytes`, shown decoded.
  void AddBytes(const QByteArray& bytes);
};

// Every row's bytes, first row first.
std::vector<std::string> InputRows(const QListWidget& list);

// The bytes of row `row`.
std::string InputRow(const QListWidget& list, int row);

// Appends `paths` to the end of the list in one insertion; the selection does not change.
void AppendInputRows(QListWidget& list, const std::vector<std::string>& paths);
void AppendInputRows(QListWidget& list, const InputRowBatch& rows);

// The selected row, -1 for none.
int SelectedInputRow(const QListWidget& list);

// Selects row `row` alone; -1 selects none.
void SelectInputRow(QListWidget& list, int row);

}  // namespace notarex
