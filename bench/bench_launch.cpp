// The converter's file arguments and the overwrite question over long input lists.
// Both are linear in the number of rows; the report ends with the ratio of the
// 100,000-row run to the 10,000-row run (linear work keeps it near 10).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/launch/converter_launch.h"

namespace {

std::vector<std::string> MakeRows(std::size_t count) {
  std::vector<std::string> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    rows.push_back("/home/user/音楽/collection " + std::to_string(i % 97) + "/song " +
                   std::to_string(i) + ".mid");
  }
  return rows;
}

class NeverAsked : public notarex::MessageBoxes {
 public:
  notarex::MessageAnswer Show(std::string_view, std::string_view,
                              notarex::MessageButtons) override {
    std::fprintf(stderr, "unexpected question\n");
    std::abort();
  }
};

// A fresh empty output folder: no output exists, so every row is examined.
class EmptyFolder {
 public:
  EmptyFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "notarex-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    path_ = pattern;
  }
  ~EmptyFolder() { std::filesystem::remove_all(path_); }
  std::string Folder() const { return path_ + "/"; }

 private:
  std::string path_;
};

// Five repetitions; the ratios use the fastest of them, the one least disturbed by the
// other work of the machine.
void Repeated(benchmark::internal::Benchmark* benchmark) {
  benchmark->Repetitions(5)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

void BM_BuildFileArguments(benchmark::State& state) {
  const std::vector<std::string> rows = MakeRows(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(notarex::BuildFileArguments(rows));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildFileArguments)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(Repeated);

void BM_ConfirmOverwrite(benchmark::State& state) {
  const std::vector<std::string> rows = MakeRows(static_cast<std::size_t>(state.range(0)));
  const EmptyFolder out;
  NeverAsked boxes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(notarex::ConfirmOverwrite(rows, out.Folder(), boxes));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConfirmOverwrite)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(Repeated);

// Prints the usual table and keeps the fastest repetition's CPU time per iteration for
// the ratios (the machine is shared, so wall time would measure the neighbours as well).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        times_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
  }

  // The ratio of the large run to the small one; false when one is above `goal`.
  bool PrintRatios(double goal) const {
    bool ok = true;
    for (const auto& [name, byArgs] : times_) {
      const auto small = byArgs.find("10000");
      const auto large = byArgs.find("100000");
      if (small == byArgs.end() || large == byArgs.end() || small->second <= 0) {
        continue;
      }
      const double ratio = large->second / small->second;
      std::printf("%s: 100000/10000 rows = %.2f (goal <= %.0f)%s\n", name.c_str(), ratio, goal,
                  ratio <= goal ? "" : "  ABOVE GOAL");
      ok = ok && ratio <= goal;
    }
    return ok;
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios(12.0);
  return 0;
}
