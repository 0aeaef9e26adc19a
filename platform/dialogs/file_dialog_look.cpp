#include "platform/dialogs/file_dialog_look.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QObject>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace notarex {

namespace {

// Widens each column to its header and, but for the first (the names, which may be
// long), to its entries; then gives the names what the others leave of the view.
void FitColumns(QTreeView& view) {
  QHeaderView& header = *view.header();
  int others = 0;
  for (int section = 0; section < header.count(); ++section) {
    if (header.isSectionHidden(section)) {
      continue;
    }
    // The size from the contents covers the text, the margins and the sort mark.
    int needed = header.sectionSizeHint(section);
    if (section > 0) {
      // Public in the base class; the tree view measures the rows it has laid out.
      const QAbstractItemView& items = view;
      needed = std::max(needed, items.sizeHintForColumn(section));
    }
    if (header.sectionSize(section) < needed) {
      header.resizeSection(section, needed);
    }
    if (section > 0) {
      others += header.sectionSize(section);
    }
  }
  const int room = view.viewport()->width() - others;
  if (header.count() > 1 && !header.isSectionHidden(0) && header.sectionSize(0) > room) {
    header.resizeSection(0, std::max(room, header.sectionSizeHint(0)));
  }
}

void FitSidebar(QListView& sidebar, QSplitter& splitter) {
  const int index = splitter.indexOf(&sidebar);
  if (index < 0 || sidebar.model() == nullptr) {
    return;
  }
  const int needed = sidebar.sizeHintForColumn(0) + 2 * sidebar.frameWidth() +
                     sidebar.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &sidebar);
  QList<int> sizes = splitter.sizes();
  if (index >= sizes.size() || sizes[index] >= needed) {
    return;
  }
  // The room comes from the file list beside the sidebar.
  const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
  const int others = total - sizes[index];
  const int grow = needed - sizes[index];
  for (int i = 0; i < sizes.size(); ++i) {
    if (i != index && others > 0) {
      sizes[i] = std::max(0, sizes[i] - grow * sizes[i] / others);
    }
  }
  sizes[index] = needed;
  if (sidebar.minimumWidth() < needed) {
    sidebar.setMinimumWidth(needed);
  }
  splitter.setSizes(sizes);
}

// Fits when the dialog is shown and again whenever the dialog's list has read a folder,
// whose entries may be wider than those before.
class FitWhenShown : public QObject {
 public:
  explicit FitWhenShown(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && event->type() == QEvent::Show) {
      FitFileDialogTexts(dialog_);
      if (auto* model = dialog_.findChild<QFileSystemModel*>(); model != nullptr && !watching_) {
        watching_ = true;
        connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
          // The rows are laid out after the signal.
          QTimer::singleShot(0, this, [this] { FitFileDialogTexts(dialog_); });
        });
      }
    }
    return false;
  }

 private:
  QFileDialog& dialog_;
  bool watching_ = false;
};

}  // namespace

void FitFileDialogTexts(QFileDialog& dialog) {
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    FitColumns(*view);
  }
  auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (sidebar != nullptr && splitter != nullptr) {
    FitSidebar(*sidebar, *splitter);
  }
}

void FitFileDialogTextsWhenShown(QFileDialog& dialog) {
  dialog.installEventFilter(new FitWhenShown(dialog));
}

}  // namespace notarex
