// What a screen reader hears: the names and descriptions of the controls of the main
// window, the About box and the folder chooser, read through Qt's accessibility
// interface (what AT-SPI and UI Automation are given), in process and offscreen.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <map>
#include <string>

#include "platform/dialogs/folder_browser.h"
#include "tests/ui/main_window_fixture.h"
#include "ui/about_box.h"

namespace notarex::testing {
namespace {

std::string Read(QObject* object, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  if (face == nullptr) {
    return "<no accessible interface>";
  }
  return face->text(what).toStdString();
}
std::string Name(QObject* object) {
  return Read(object, QAccessible::Name);
}
std::string Description(QObject* object) {
  return Read(object, QAccessible::Description);
}

class AccessibleNames : public MainWindowTest {};

TEST_F(AccessibleNames, MainWindowControlsSayWhatTheyAreAndKeepTheirTexts) {
  const std::string folder = temp / "出力/とても長いフォルダの名前/もっと長いフォルダの名前/";
  WriteSettingsWithConverter({"OutputFolder=" + folder});
  auto form = Start();
  form->resize(220, form->height());  // the label shows the folder shortened

  auto* list = Find<QListWidget>(*form, "ListBox1");
  EXPECT_EQ(Name(list), "変換するファイル");
  EXPECT_NE(Description(list), "");

  auto* button = Find<QPushButton>(*form, "Button1");
  EXPECT_EQ(Name(button), "実行");
  EXPECT_NE(Description(button), "");
  EXPECT_EQ(button->text().toStdString(), "実行(&C)");

  auto* label = Find<QLabel>(*form, "Label1");
  ASSERT_NE(label->text().toStdString(), folder) << "the window is too wide for the test";
  EXPECT_EQ(Name(label), "出力フォルダ: " + folder);
  EXPECT_NE(Description(label), "");
  const QFontMetrics metrics(form->font());
  EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());

  // Wider again: the whole folder shows, and the name is the same.
  form->resize(900, form->height());
  EXPECT_EQ(label->text().toStdString(), folder);
  EXPECT_EQ(Name(label), "出力フォルダ: " + folder);
}

TEST(AccessibleNamesAboutBox, EveryControlIsNamed) {
  EnsureTestApplication();
  TAboutBox box;
  box.show();
  const std::map<std::string, std::string> expected = {
      {"ProgramIcon", "notarex実行ツールのアイコン"},
      {"ProductName", "notarex実行ツール Ver5.03"},
      {"Copyright", "Copyright (C) 2026 notarex runner"},
      {"HomePage", "ホームページ"},
      {"EMail", "電子メール"},
      {"OKButton", "OK"},
  };
  for (const auto& [object, name] : expected) {
    QWidget* widget = box.findChild<QWidget*>(QString::fromStdString(object));
    ASSERT_NE(widget, nullptr) << object;
    EXPECT_EQ(Name(widget), name) << object;
  }
  EXPECT_EQ(Name(&box), "バージョン情報");
  // The lines still show the addresses themselves.
  EXPECT_EQ(box.HomePage->text().toStdString(), "https://notarex-runner.invalid/");
}

TEST(AccessibleNamesFolderChooser, NamesTheListsAndTheFields) {
  EnsureTestApplication();
  std::map<std::string, std::string> names;
  std::map<std::string, std::string> descriptions;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      return;
    }
    seen = true;
    names["dialog"] = Name(dialog);
    for (const char* part : {"lookInCombo", "sidebar", "listView", "treeView", "fileNameEdit"}) {
      if (QWidget* widget = dialog->findChild<QWidget*>(QString::fromLatin1(part))) {
        names[part] = Name(widget);
        descriptions[part] = Description(widget);
      }
    }
    dialog->reject();
  });
  QtFolderBrowser browser;
  EXPECT_EQ(browser.Browse(nullptr, "出力フォルダの選択", "/"), std::nullopt);
  ASSERT_TRUE(seen);
  EXPECT_EQ(names["dialog"], "出力フォルダの選択");
  // The combo box's name is the folder it shows (Qt's rule on Linux); its description
  // says what it is.
  EXPECT_EQ(descriptions["lookInCombo"], "場所");
  EXPECT_EQ(names["sidebar"], "よく使う場所");
  EXPECT_EQ(names["listView"], "フォルダの一覧");
  EXPECT_EQ(names["treeView"], "フォルダの一覧");
  EXPECT_EQ(names["fileNameEdit"], "フォルダ名");
}

}  // namespace
}  // namespace notarex::testing
