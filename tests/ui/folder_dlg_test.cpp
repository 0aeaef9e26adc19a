/*
 * Drives a folder dialog component first against a scripted browser and then, through the Qt
 * browser, against a real QFileDialog. The scripted half queues answers, calls Execute, and reads
 * back the recorded requests and the resulting FolderName, so no window opens. The half with real
 * dialogs registers a handler before the blocking call, because that call returns only once the
 * handler has closed the dialog. Paths travel as file system bytes and are converted from QString
 * with QFile::encodeName.
 */
#include "ui/folder_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/folder_browser.h"
#include "tests/support/modal_dialog_script.h"
#include "tests/support/ui_fakes.h"
#include "tests/ui/ui_test_app.h"

namespace notarex {

namespace {

using notarex::testing::ScriptedFolderBrowser;

class FolderDlgTest : public ::testing::Test {
 protected:
  // The order matters: a QWidget needs the application object, and the dialog needs its owner and
  // the browser.
  void SetUp() override {
    EnsureTestApplication();
    owner = std::make_unique<QWidget>();
    browser = std::make_shared<ScriptedFolderBrowser>();
    dlg = new TFolderDlg(owner.get(), browser);
  }

  // Destroying the owner also deletes `dlg` as its Qt child, so no test deletes it.
  std::unique_ptr<QWidget> owner;
  std::shared_ptr<ScriptedFolderBrowser> browser;
  TFolderDlg* dlg = nullptr;  // owned by `owner`
};

TEST_F(FolderDlgTest, StartsEmptyAndIsOwnedByItsWindow) {
  EXPECT_EQ(dlg->Title, "");
  EXPECT_EQ(dlg->Root, "");
  EXPECT_EQ(dlg->FolderName, "");
  EXPECT_EQ(dlg->parent(), owner.get());
  EXPECT_EQ(dlg->Owner(), owner.get());
  EXPECT_TRUE(browser->requests.empty());
}

TEST_F(FolderDlgTest, CancelAfterConfirmEmptiesTheResult) {
  // Answers are used in order, one per Execute: the path first, then the cancel. The two requests
  // counted at the end show that the cancelled call asked the browser as well.
  browser->answers = {std::string("/home/user/曲"), std::nullopt};
  EXPECT_TRUE(dlg->Execute());
  EXPECT_EQ(dlg->FolderName, "/home/user/曲");
  EXPECT_FALSE(dlg->Execute());
  EXPECT_EQ(dlg->FolderName, "");
  EXPECT_EQ(browser->requests.size(), 2u);
}

TEST_F(FolderDlgTest, CancelEmptiesAValueTheOwnerStoredThere) {
  // A path stored before the call must not survive a cancel, where it could pass for a new choice.
  dlg->FolderName = "/srv/out/";
  browser->answers = {std::nullopt};
  EXPECT_FALSE(dlg->Execute());
  EXPECT_EQ(dlg->FolderName, "");
}

// A confirmed folder is kept as the browser gives it.
TEST_F(FolderDlgTest, ConfirmedFolderIsKeptAsGiven) {
  struct Row {
    const char* name;
    std::string given;
    bool result;
    std::string kept;
  };
  // The rows with a NUL give an explicit length, since a plain literal would already stop there.
  // "/tmp/a\0/b" is 9 bytes, of which the 6 before the NUL are kept. "\0/x" is 3 bytes with
  // nothing before the NUL, so it counts as no choice.
  const std::vector<Row> rows = {
      {"no delimiter added", "/tmp/midi", true, "/tmp/midi"},
      {"trailing slash kept", "/tmp/midi/", true, "/tmp/midi/"},
      {"file system root", "/", true, "/"},
      {"blanks and Japanese", "/tmp/my 楽譜", true, "/tmp/my 楽譜"},
      {"ends at the first NUL", std::string("/tmp/a\0/b", 9), true, "/tmp/a"},
      {"no path is no choice", "", false, ""},
      {"NUL only is no choice", std::string("\0/x", 3), false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A leftover value makes the empty rows meaningful: FolderName has to be cleared, not merely
    // left alone.
    dlg->FolderName = "/previous";
    browser->answers = {row.given};
    EXPECT_EQ(dlg->Execute(), row.result);
    EXPECT_EQ(dlg->FolderName, row.kept);
  }
}

// Title and Root reach the browser unchanged, with the owner's window.
TEST_F(FolderDlgTest, TitleAndRootReachTheBrowser) {
  struct Row {
    const char* name;
    std::string title;
    std::string root;
  };
  const std::vector<Row> rows = {
      {"no root", "musファイルを出力するフォルダを指定してください。", ""},
      {"root given", "指定フォルダ内のMIDIファイルをそのフォルダに一括変換します。", "/tmp/in"},
      {"empty title", "", "/tmp/in"},
      {"both empty", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Emptying the record for each row keeps the size check at 1 and makes requests[0] belong to
    // this row.
    browser->requests.clear();
    browser->answers = {std::string("/x")};
    dlg->Title = row.title;
    dlg->Root = row.root;
    EXPECT_TRUE(dlg->Execute());
    ASSERT_EQ(browser->requests.size(), 1u);
    EXPECT_EQ(browser->requests[0].owner, owner.get());
    EXPECT_EQ(browser->requests[0].title, row.title);
    EXPECT_EQ(browser->requests[0].root, row.root);
    // Execute changes nothing but the result.
    EXPECT_EQ(dlg->Title, row.title);
    EXPECT_EQ(dlg->Root, row.root);
  }
}

TEST(FolderDlgDefault, UsesThePlatformBrowserWhenNoneIsGiven) {
  EnsureTestApplication();
  QWidget owner;
  TFolderDlg dlg(&owner);
  dlg.Title = "default browser";
  QString seenTitle;
  // Registered before Execute, which blocks until this handler rejects the dialog. The title it
  // reads shows that a QFileDialog really opened with the component's Title.
  notarex::testing::WhenDialogOpens<QFileDialog>([&](QFileDialog* fd) {
    seenTitle = fd->windowTitle();
    fd->reject();
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(seenTitle, QStringLiteral("default browser"));
}

// The platform browser, driven through its real dialog.
class QtFolderBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApplication();
    ASSERT_TRUE(temp.isValid());
    // The name holds Japanese characters and a blank, so every path compared here also tests the
    // conversion to bytes and back.
    folder = temp.path() + QString::fromUtf8("/楽譜 フォルダ");
    ASSERT_TRUE(QDir().mkpath(folder));
    folderBytes = QFile::encodeName(folder).toStdString();
  }

  // Runs Browse while `act` handles the dialog once it is open.
  std::optional<std::string> Run(QWidget* owner, const std::string& title, const std::string& root,
                                 std::function<void(QFileDialog*)> act) {
    // Reset for each run, so that a test can tell a cancelled dialog from one that never opened;
    // the result alone might not show the difference.
    found = false;
    notarex::testing::WhenDialogOpens<QFileDialog>([&, act](QFileDialog* fd) {
      found = true;
      act(fd);
    });
    return browser.Browse(owner, title, root);
  }

  QTemporaryDir temp;
  QString folder;
  // The same path as `folder`, in the encoding that Browse takes and returns.
  std::string folderBytes;
  QtFolderBrowser browser;
  bool found = false;
};

TEST_F(QtFolderBrowserTest, OpensModalOverOwnerWithTitleAndRoot) {
  QWidget window;
  // The dialog is expected to take the top-level window as its parent, not this inner widget.
  QWidget* child = new QWidget(&window);  // an owner inside a window
  const std::string title = "指定フォルダ内のMIDIファイルをそのフォルダに一括変換します。";
  QString seenTitle;
  QString seenDir;
  QWidget* seenParent = nullptr;
  bool modal = false;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  bool dirsOnly = false;
  // Everything is copied out while the dialog is open; `fd` is not used after Browse returns.
  const auto result = Run(child, title, folderBytes, [&](QFileDialog* fd) {
    seenTitle = fd->windowTitle();
    seenDir = fd->directory().absolutePath();
    seenParent = fd->parentWidget();
    modal = fd->isModal();
    mode = fd->fileMode();
    dirsOnly = fd->testOption(QFileDialog::ShowDirsOnly);
    fd->reject();
  });
  ASSERT_TRUE(found);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(seenTitle.toStdString(), title);
  EXPECT_EQ(seenDir, folder);
  EXPECT_EQ(seenParent, &window);
  EXPECT_TRUE(modal);
  EXPECT_EQ(mode, QFileDialog::Directory);
  EXPECT_TRUE(dirsOnly);
}

TEST_F(QtFolderBrowserTest, ConfirmingAtOnceGivesTheRootFolder) {
  QWidget owner;
  // QFileDialog declares accept() protected, while QDialog has it public. The cast makes the call
  // compile, and virtual dispatch still runs the file dialog's own version.
  const auto result =
      Run(&owner, "", folderBytes, [](QFileDialog* fd) { static_cast<QDialog*>(fd)->accept(); });
  ASSERT_TRUE(found);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, folderBytes);
}

TEST_F(QtFolderBrowserTest, EmptyTitleAndNoRoot) {
  QWidget owner;
  // Starts non-empty, so the final check passes only if the handler has read an empty title from
  // the dialog.
  QString seenTitle = QStringLiteral("unset");
  const auto result = Run(&owner, "", "", [&](QFileDialog* fd) {
    seenTitle = fd->windowTitle();
    fd->reject();
  });
  ASSERT_TRUE(found);
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(seenTitle.isEmpty());
}

TEST_F(QtFolderBrowserTest, ConfirmsAFolderPickedInside) {
  QWidget owner;
  const QString inner = folder + QStringLiteral("/inner");
  // Created beforehand because a dialog in Directory mode accepts only a folder that exists.
  ASSERT_TRUE(QDir().mkpath(inner));
  const auto result = Run(&owner, "pick", folderBytes, [&](QFileDialog* fd) {
    fd->selectFile(inner);
    static_cast<QDialog*>(fd)->accept();
  });
  ASSERT_TRUE(found);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, QFile::encodeName(inner).toStdString());
}

}  // namespace

}  // namespace notarex
