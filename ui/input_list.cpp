/*
 * Keeps file paths as rows of a list widget without losing bytes that the shown text cannot
 * represent. Paths are gathered in an InputRowBatch, which tests each by decoding and encoding it
 * again, and the batch is then inserted at once. Reading a row prefers the stored bytes and
 * otherwise encodes its text.
 */
#include "ui/input_list.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>
#include <QVariant>

#include "ui/path_text.h"

namespace notarex {

namespace {

// The item data role that holds a row's path bytes.
constexpr int kPathBytesRole = Qt::UserRole;

}  // namespace

std::vector<std::string> InputRows(const QListWidget& list) {
  std::vector<std::string> rows;
  rows.reserve(static_cast<std::size_t>(list.count()));
  for (int row = 0; row < list.count(); ++row) {
    rows.push_back(InputRow(list, row));
  }
  return rows;
}

// `row` must be an existing row, as its item is used without a test for null.
std::string InputRow(const QListWidget& list, int row) {
  const QListWidgetItem* item = list.item(row);
  const QVariant bytes = item->data(kPathBytesRole);
  if (bytes.isValid()) {
    return bytes.toByteArray().toStdString();
  }
  return PathBytes(item->text());
}

void InputRowBatch::AddBytes(const QByteArray& bytes) {
  texts.append(PathText(bytes));
  if (PathBytes(texts.back()) != bytes.toStdString()) {
    oddBytes.emplace_back(texts.size() - 1, bytes);
  }
}

void AppendInputRows(QListWidget& list, const std::vector<std::string>& paths) {
  InputRowBatch rows;
  rows.texts.reserve(static_cast<qsizetype>(paths.size()));
  for (const std::string& path : paths) {
    rows.AddBytes(QByteArray::fromStdString(path));
  }
  AppendInputRows(list, rows);
}

void AppendInputRows(QListWidget& list, const InputRowBatch& rows) {
  if (rows.texts.isEmpty()) {
    return;
  }
  // Taken before the insertion, since batch positions count from zero: with 5 rows present, batch
  // position 2 becomes row 7.
  const int first = list.count();
  list.addItems(rows.texts);  // one insertion for the whole batch
  // The bytes are no part of what the view shows, so the model need not announce them.
  const QSignalBlocker quietModel(list.model());
  for (const auto& [index, bytes] : rows.oddBytes) {
    list.item(first + static_cast<int>(index))->setData(kPathBytesRole, bytes);
  }
}

int SelectedInputRow(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

void SelectInputRow(QListWidget& list, int row) {
  if (row < 0) {
    // The current row is reset too, because Qt keeps it apart from the selection.
    list.clearSelection();
    list.setCurrentRow(-1);
  } else {
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
}

}  // namespace notarex
