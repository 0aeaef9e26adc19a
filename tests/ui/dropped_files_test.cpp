// Dropped files enter the input list through the filter test of their extension, and a row
// holds its bytes as item data only when its text does not encode back to its path.

#include "ui/dropped_files.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/ui_test_app.h"
#include "ui/input_list.h"

namespace notarex {

namespace {

struct DropCase {
  const char* url;
  std::optional<std::string> row;  // the row's bytes; none when the file is left out
  bool holdsBytes = false;         // whether the row keeps its bytes as item data
};

const DropCase kDropCases[] = {
    {"file:///music/a.mid", "/music/a.mid"},
    {"file:///music/B.MID", "/music/B.MID"},
    {"file:///music/c.txt", std::nullopt},
    {"file:///music.mid/d", std::nullopt},  // the dot is the folder's
    {"file:///music/e", std::nullopt},
    {"file:///music/f.", std::nullopt},
    {"file:///music/g.mid", "/music/g.mid"},  // the same extension after other answers
    {"file:///music/%E6%9B%B2.midi", "/music/\xE6\x9B\xB2.midi"},
    {"file:///music/h.m%C3%AFd", std::nullopt},                  // a non-ASCII extension
    {"file:///music/%EF%BF%BD.rmi", "/music/\xEF\xBF\xBD.rmi"},  // U+FFFD, valid UTF-8
    {"file:///music/caf%E9.mid", "/music/caf\xE9.mid", true},
    {"file:///m%FCsic/%83%5C.MID", "/m\xFCsic/\x83\\.MID", true},
    {"file:///music/caf%E9.txt", std::nullopt},
    {"file://otherhost/music/i.mid", std::nullopt},
    {"http://host/music/j.mid", std::nullopt},
};

TEST(DroppedFilesTest, AcceptedFilesBecomeRowsWithTheirBytes) {
  EnsureTestApplication();
  QList<QUrl> urls;
  std::vector<std::string> expected;
  std::vector<bool> holdsBytes;
  for (const DropCase& drop : kDropCases) {
    urls.append(QUrl::fromEncoded(drop.url));
    if (drop.row) {
      expected.push_back(*drop.row);
      holdsBytes.push_back(drop.holdsBytes);
    }
  }
  QListWidget list;
  list.addItem(QStringLiteral("/music/first.mid"));
  AppendInputRows(list, DroppedInputRows(urls, notarex::MidiFileFilter()));
  expected.insert(expected.begin(), "/music/first.mid");
  holdsBytes.insert(holdsBytes.begin(), false);
  EXPECT_EQ(InputRows(list), expected);
  for (int row = 0; row < list.count(); ++row) {
    EXPECT_EQ(list.item(row)->data(Qt::UserRole).isValid(),
              holdsBytes[static_cast<std::size_t>(row)])
        << expected[static_cast<std::size_t>(row)];
  }
}

TEST(DroppedFilesTest, ByteRowsHoldTheirBytesOnlyWhenTheTextDiffers) {
  EnsureTestApplication();
  const std::vector<std::string> paths = {"/music/caf\xE9.mid", "/music/\xE6\x9B\xB2.mid",
                                          "/music/\xEF\xBF\xBD.mid", "/music/\xED\xA0\x80.mid"};
  QListWidget list;
  AppendInputRows(list, paths);
  EXPECT_EQ(InputRows(list), paths);
  const bool holdsBytes[] = {true, false, false, true};  // an encoded surrogate is not UTF-8
  for (int row = 0; row < list.count(); ++row) {
    EXPECT_EQ(list.item(row)->data(Qt::UserRole).isValid(), holdsBytes[row]) << paths[row];
  }
}

}  // namespace

}  // namespace notarex
