#include "input_list.h"

#include <QFile>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringList>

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

std::string InputRow(const QListWidget& list, int row) {
  return list.item(row)->data(kPathBytesRole).toByteArray().toStdString();
}

void AppendInputRows(QListWidget& list, const std::vector<std::string>& paths) {
  if (paths.empty()) {
    return;
  }
  QList<QByteArray> bytes;
  QStringList texts;
  bytes.reserve(static_cast<qsizetype>(paths.size()));
  texts.reserve(static_cast<qsizetype>(paths.size()));
  for (const std::string& path : paths) {
    bytes.append(QByteArray::fromStdString(path));
    texts.append(QFile::decodeName(bytes.back()));
  }
  const int first = list.count();
  list.addItems(texts);  // one insertion for the whole batch
  // The bytes are no part of what the view shows, so the model need not announce them.
  const QSignalBlocker quietModel(list.model());
  for (qsizetype index = 0; index < bytes.size(); ++index) {
    list.item(first + static_cast<int>(index))->setData(kPathBytesRole, bytes[index]);
  }
}

int SelectedInputRow(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.front());
}

void SelectInputRow(QListWidget& list, int row) {
  if (row < 0) {
    list.clearSelection();
    list.setCurrentRow(-1);
  } else {
    list.setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
}
