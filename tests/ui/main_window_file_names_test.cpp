// File names that are not valid UTF-8 keep their bytes on every way into the input list:
// command-line arguments, drops, the add dialog (scripted and Qt's own), and on to the
// converter and the double-click.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include "platform/dialogs/file_chooser.h"
#include "platform/file_names/file_name_bytes.h"
#include "tests/ui/main_window_fixture.h"

namespace notarex::testing {
namespace {

const std::string kLatin1Name = "caf\xE9.mid";  // é in Latin-1: not valid UTF-8

class MainWindowFileNamesTest : public MainWindowTest {
 protected:
  std::unique_ptr<TForm1> StartInteractive(const std::vector<std::string>& arguments = {}) {
    WriteSettingsWithConverter({"IconCnv=0", "AutoClose=0", "OutputFolder=" + temp / "out/"});
    return Start(arguments);
  }

  // Runs the list and gives the converter's file arguments.
  std::string ListRunArguments(TForm1& form) {
    launcher.launches.clear();
    Find<QPushButton>(form, "Button1")->click();
    EXPECT_TRUE(boxes.shown.empty());
    if (launcher.launches.size() != 1 || !launcher.launches[0].parameters) {
      ADD_FAILURE() << "no list run";
      return "";
    }
    return *launcher.launches[0].parameters;
  }
};

TEST_F(MainWindowFileNamesTest, ArgumentsKeepTheirBytesToTheConverter) {
  const std::string odd = temp / ("music/" + kLatin1Name);
  const std::string plain = temp / "music/a.mid";
  auto form = StartInteractive({odd, temp / ("notes\xFF.txt"), plain});
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{odd, plain}));
  EXPECT_EQ(ListRunArguments(*form), "/x0 \"" + odd + "\" \"" + plain + "\"");
}

TEST_F(MainWindowFileNamesTest, DropsKeepTheBytesOfThePercentEncodedPath) {
  auto form = StartInteractive();
  DropOnWindow(*form, {QUrl::fromEncoded("file:///music/caf%E9.mid"),
                       QUrl::fromEncoded("file:///m%FCsic/%83%5C.MID"),
                       QUrl::fromEncoded("file:///music/caf%E9.txt")});
  const std::vector<std::string> expected = {"/music/" + kLatin1Name, "/m\xFCsic/\x83\\.MID"};
  EXPECT_EQ(form->Rows(), expected);
  EXPECT_EQ(ListRunArguments(*form), "/x0 \"" + expected[0] + "\" \"" + expected[1] + "\"");
}

TEST_F(MainWindowFileNamesTest, AddDialogChoicesKeepTheirBytesToTheDoubleClick) {
  auto form = StartInteractive();
  const std::string odd = temp / ("m\xFCsic/" + kLatin1Name);
  files.answers = {std::vector<std::string>{odd}};
  Find(*form, "MMItemAdd")->trigger();
  EXPECT_EQ(form->Rows(), (std::vector<std::string>{odd}));
  auto* list = Find<QListWidget>(*form, "ListBox1");
  list->setCurrentRow(0);
  Q_EMIT list->itemDoubleClicked(list->item(0));
  EXPECT_EQ(launcher.openedDocuments, (std::vector<std::string>{odd}));
  EXPECT_EQ(ListRunArguments(*form), "/x0 \"" + odd + "\"");
}

// Qt's own file dialog, as the program shows it: a file whose name is not UTF-8, given in
// the name box as the dialog shows such names (U+FFFD for the bad bytes), enters the list
// under its bytes.
TEST_F(MainWindowFileNamesTest, QtFileDialogChoiceKeepsItsBytes) {
  const std::string odd = temp.Write("music/" + kLatin1Name, "MThd");
  WriteSettingsWithConverter({"IconCnv=0", "AutoClose=0"});
  QtFileChooser qtFiles;
  TForm1Services services{
      .boxes = boxes,
      .launcher = launcher,
      .fileChooser = qtFiles,
      .folderBrowser = foldersOwner,
      .showErrorBox = [this](std::string_view message) { errorBoxes.emplace_back(message); },
  };
  TForm1 form(TForm1Startup{programPath, {}, DecideStart(programPath, {}).settings}, services);
  // Opens the music folder, enters the name and presses Open, as a user would; a refusal
  // box is closed and the dialog then cancelled, so that the test ends either way.
  enum class Step { Choose, Cancel } step = Step::Choose;
  bool refused = false;
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      refused = true;
      box->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      return;
    }
    if (step == Step::Cancel) {
      dialog->reject();
      return;
    }
    step = Step::Cancel;
    dialog->setDirectory(QString::fromStdString(temp / "music"));
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameBox != nullptr) {
      nameBox->setText(QFile::decodeName(QByteArray::fromStdString(kLatin1Name)));
    }
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
  });
  picker.start(20);
  Find(form, "MMItemAdd")->trigger();
  EXPECT_EQ(step, Step::Cancel);
  EXPECT_FALSE(refused);
  EXPECT_EQ(form.Rows(), (std::vector<std::string>{odd}));
}

TEST(FileNameBytesTest, FindsTheBytesOfDecodedNames) {
  TempFolder temp;
  const std::string nested = temp.Write("m\xFCsic/" + kLatin1Name);
  const std::string plain = temp.Write("music/\xE6\x9B\xB2.mid");
  const struct {
    std::string decodedFrom;
    std::string expected;
  } cases[] = {
      {nested, nested},  // folder and file not UTF-8
      {plain, plain},    // valid UTF-8 throughout
      {temp / "music/gone\xE9.mid", temp / "music/gone\xEF\xBF\xBD.mid"},  // no such file
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(FileNameBytes(QFile::decodeName(QByteArray::fromStdString(testCase.decodedFrom))),
              testCase.expected)
        << testCase.decodedFrom;
  }
}

}  // namespace
}  // namespace notarex::testing
