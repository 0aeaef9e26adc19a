// The input list with many rows: a drop of 100,000 files on the window against a bare
// QListWidget that takes the drop's local files with addItems, and deleting a row and
// clearing the list.
// The report ends with the median ratio of the drop to the baseline (goal: 1.3 or below).
// Run: bench/bench_ui_input_list --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/launch/start_decision.h"
#include "platform/dialogs/folder_browser.h"
#include "tests/support/core_fakes.h"
#include "tests/support/ui_fakes.h"
#include "ui/main_window.h"

namespace {

constexpr int kRows = 100'000;

// Every path is distinct, as the row number is part of the name, while the folders repeat after
// 97: row 100 is "collection 3/song 100.mid". The non-ASCII folder name makes the conversions
// between UTF-8 and QString handle more than plain ASCII.
std::vector<std::string> PathBytes() {
  std::vector<std::string> paths;
  paths.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    paths.push_back("/home/user/音楽/collection " + std::to_string(i % 97) + "/song " +
                    std::to_string(i) + ".mid");
  }
  return paths;
}

// The URLs of a drop of those files, as a file manager gives them.
QList<QUrl> DroppedUrls() {
  QList<QUrl> urls;
  for (const std::string& path : PathBytes()) {
    urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
  return urls;
}

// A main window in its interactive state, with nothing real behind its dialogs.
struct Window {
  // The fakes are declared before the form, so they are destroyed after it and the form can use
  // them until its own end.
  notarex::testing::ScriptedMessageBoxes boxes;
  notarex::testing::RecordingLauncher launcher;
  notarex::testing::ScriptedFileChooser files;
  std::unique_ptr<notarex::TForm1> form;

  Window() {
    notarex::TForm1Services services{
        .boxes = boxes,
        .launcher = launcher,
        .fileChooser = files,
        .folderBrowser = std::make_shared<notarex::testing::ScriptedFolderBrowser>(),
        .showErrorBox = [](std::string_view) {},
    };
    // The form and DecideStart get the same path and the same empty argument list, so the window
    // starts without input files. Only the settings of the decision are used here, not its kind.
    const std::string program = "/nonexistent/notarex-runner";
    form = std::make_unique<notarex::TForm1>(
        notarex::TForm1Startup{program, {}, notarex::DecideStart(program, {}).settings}, services);
  }

  // The object name must stay the one the form gives its list, because findChild returns null when
  // nothing matches; the same holds for the action names passed to Trigger.
  QListWidget& List() const { return *form->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
  void Trigger(const char* item) const {
    form->findChild<QAction*>(QString::fromLatin1(item))->trigger();
  }
};

void BM_DropOnWindow(benchmark::State& state) {
  QMimeData mime;
  mime.setUrls(DroppedUrls());
  Window window;
  for (auto _ : state) {
    // The enter event has to come first: Qt's widget window chooses the target widget from it and
    // hands the drop to that widget. Both events go to the QWindow, the way a real drop arrives,
    // so Qt's own dispatching is timed too. This relies on the form having its native window once
    // it is constructed, as windowHandle() is null before that.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.form->windowHandle(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.form->windowHandle(), &drop);
    // Clearing is kept out of the time, and it makes every drop start from an empty list, as the
    // baseline does.
    state.PauseTiming();
    window.Trigger("MMListClear");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropOnWindow)->Unit(benchmark::kMillisecond);

void BM_BaselineAddItems(benchmark::State& state) {
  const QList<QUrl> urls = DroppedUrls();
  QListWidget list;  // shown, as the window's list is
  list.setUniformItemSizes(true);
  list.show();
  for (auto _ : state) {
    // Turning the URLs into paths is timed here because the drop on the window must do it as well;
    // building the URLs is outside the timing in both.
    QStringList texts;
    for (const QUrl& url : urls) {
      texts.append(url.toLocalFile());
    }
    list.addItems(texts);
    state.PauseTiming();
    list.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BaselineAddItems)->Unit(benchmark::kMillisecond);

void BM_DeleteRowOf100k(benchmark::State& state) {
  Window window;
  window.form->AppendRows(PathBytes());
  for (auto _ : state) {
    // Selected anew each time, since the deletion changes the current row; the selection is
    // therefore part of the measured time.
    window.List().setCurrentRow(kRows / 2);
    window.Trigger("MMItemDelete");
    state.PauseTiming();
    // Puts one row back at the end, so every iteration deletes row 50,000 of a list of 100,000.
    window.form->AppendRows({"/home/user/extra.mid"});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteRowOf100k)->Unit(benchmark::kMicrosecond);

void BM_Clear100k(benchmark::State& state) {
  Window window;
  const std::vector<std::string> paths = PathBytes();
  for (auto _ : state) {
    // The list must be filled again for each iteration, as the clearing leaves it empty; only the
    // clearing is timed.
    state.PauseTiming();
    window.form->AppendRows(paths);
    state.ResumeTiming();
    window.Trigger("MMListClear");
  }
}
BENCHMARK(BM_Clear100k)->Unit(benchmark::kMillisecond);

// Prints the median ratio of the drop to the baseline after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Keeps the single repetitions and the library's own median, and drops the other aggregates,
      // such as the mean and the standard deviation, which are not samples of the time.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
        continue;
      }
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
  }
  void PrintRatio() const {
    const double drop = Median("BM_DropOnWindow");
    const double baseline = Median("BM_BaselineAddItems");
    // Median gives 0 for a benchmark that did not run, for example one left out by a filter; no
    // ratio is printed then. The times are in each benchmark's own unit, so the two must be
    // registered with the same one.
    if (drop > 0 && baseline > 0) {
      std::printf(
          "\na drop of %d files on the window / QListWidget::addItems: median ratio %.2f "
          "(goal <= 1.3)\n",
          kRows, drop / baseline);
    }
  }

 private:
  double Median(const std::string& name) const {
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) {
      return 0;
    }
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    // The library's median among the values does not shift the result. Nine repetitions give ten
    // values, the fifth smallest now twice, and index 5 is its second copy. With four repetitions
    // the added median is itself the middle one of five.
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Set before the QApplication is constructed, which is when Qt chooses its platform. Offscreen
  // needs no display; a platform already named in the environment is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
