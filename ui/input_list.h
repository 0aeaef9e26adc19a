#pragma once

#include <string>
#include <vector>

class QListWidget;

// The input list in a list widget: each row holds its path's bytes as item data and shows
// them decoded, so a name that is not valid UTF-8 keeps its bytes.

// Every row's bytes, first row first.
std::vector<std::string> InputRows(const QListWidget& list);

// The bytes of row `row`.
std::string InputRow(const QListWidget& list, int row);

// Appends `paths` to the end of the list in one insertion; the selection does not change.
void AppendInputRows(QListWidget& list, const std::vector<std::string>& paths);

// The selected row, -1 for none.
int SelectedInputRow(const QListWidget& list);

// Selects row `row` alone; -1 selects none.
void SelectInputRow(QListWidget& list, int row);
