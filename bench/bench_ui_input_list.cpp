// The input list with many rows: appending a drop of 100,000 paths against a bare
// QListWidget::addItems of the same strings, and deleting a row and clearing the list.
// The report ends with the median ratio of the drop to the baseline (goal: 1.3 or below).
// Run: bench/bench_ui_input_list --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/folder_browser.h"
#include "tests/support/core_fakes.h"
#include "tests/support/ui_fakes.h"
#include "ui/main_window.h"

namespace {

constexpr int kRows = 100'000;

std::vector<std::string> PathBytes() {
  std::vector<std::string> paths;
  paths.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    paths.push_back("/home/user/音楽/collection " + std::to_string(i % 97) + "/song " +
                    std::to_string(i) + ".mid");
  }
  return paths;
}

// The local paths of a drop, as the drop's URLs give them.
QStringList DroppedPaths() {
  QStringList paths;
  for (const std::string& path : PathBytes()) {
    paths.append(QString::fromStdString(path));
  }
  return paths;
}

// A main window in its interactive state, with nothing real behind its dialogs.
struct Window {
  notarex::testing::ScriptedMessageBoxes boxes;
  notarex::testing::RecordingLauncher launcher;
  notarex::testing::ScriptedFileChooser files;
  std::unique_ptr<TForm1> form;

  Window() {
    TForm1Services services{
        .boxes = boxes,
        .launcher = launcher,
        .fileChooser = files,
        .folderBrowser = std::make_shared<notarex::testing::ScriptedFolderBrowser>(),
        .showErrorBox = [](std::string_view) {},
        .requestQuit = [] {},
    };
    form = std::make_unique<TForm1>(TForm1Startup{"/nonexistent/notarex-runner", {}}, services);
  }
};

void BM_DropOnWindow(benchmark::State& state) {
  const QStringList paths = DroppedPaths();
  Window window;
  for (auto _ : state) {
    window.form->WMDropFiles(paths);
    state.PauseTiming();
    window.form->MMListClearClick();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropOnWindow)->Unit(benchmark::kMillisecond);

void BM_BaselineAddItems(benchmark::State& state) {
  const QStringList texts = DroppedPaths();
  QListWidget list;  // shown, as the window's list is
  list.setUniformItemSizes(true);
  list.show();
  for (auto _ : state) {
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
    window.form->ListBox1->setCurrentRow(kRows / 2);
    window.form->MMItemDeleteClick();
    state.PauseTiming();
    window.form->AppendRows({"/home/user/extra.mid"});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteRowOf100k)->Unit(benchmark::kMicrosecond);

void BM_Clear100k(benchmark::State& state) {
  Window window;
  const std::vector<std::string> paths = PathBytes();
  for (auto _ : state) {
    state.PauseTiming();
    window.form->AppendRows(paths);
    state.ResumeTiming();
    window.form->MMListClearClick();
  }
}
BENCHMARK(BM_Clear100k)->Unit(benchmark::kMillisecond);

// Prints the median ratio of the drop to the baseline after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
        continue;
      }
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
  }
  void PrintRatio() const {
    const double drop = Median("BM_DropOnWindow");
    const double baseline = Median("BM_BaselineAddItems");
    if (drop > 0 && baseline > 0) {
      std::printf(
          "\nappending %d dropped paths / QListWidget::addItems: median ratio %.2f "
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
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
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
