// Load plus save of settings files of 1,000 and 10,000 lines. The work is linear in
// the file's length, so the large run may take at most about 12 times the small one;
// main() prints that ratio after the runs. Run with --benchmark_repetitions=5 or so:
// the ratio is taken from the fastest repetition of each size.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/settings/ini_store.h"
#include "core/settings/settings.h"

namespace {

using notarex::IniStore;
using notarex::Settings;

// A settings file of `lineCount` lines: the program's sections first, then sections
// that it does not know, ten lines each, and one more [Setting] section at the end
// that every lookup and write of that section goes to. Lookups run from the end.
std::string SettingsFileOf(int lineCount) {
  std::string text =
      "[Software]\r\nVersion=503\r\n[Window]\r\nTop=10\r\nLeft=20\r\nHeight=246\r\nWidth=299\r\n";
  int lines = 7;
  for (int section = 0; lines < lineCount - 8; ++section) {
    text += "[Extra" + std::to_string(section) + "]\r\n";
    ++lines;
    for (int key = 0; key < 9 && lines < lineCount - 8; ++key, ++lines) {
      text += "Key" + std::to_string(key) + "=C:\\Program Files\\notarex\\value " +
              std::to_string(section) + "\r\n";
    }
  }
  text +=
      "[Setting]\r\nOutputFolder=/opt/notarex/\r\nnotarexPath=/usr/bin/notarex\r\nStayOnTop=0\r\n"
      "AutoClose=1\r\nIconCnv=1\r\nScale=1\r\n";
  return text;
}

// A folder of its own for the benchmark's files, removed at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "notarex-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Load and save as the program does them, on a file: read, parse, look up, write the
// store back, flush it to disk and rename it over the old file.
void BM_SettingsFileLoadSave(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.path() + "/notarex-runner.ini";
  std::ofstream(path, std::ios::binary) << SettingsFileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Settings settings = notarex::LoadSettings(path, "/opt/notarex/").WithWindowSize(246, 299);
    settings.top ^= 1;  // a moved window, so that every save changes the file
    if (!notarex::SaveSettings(path, settings).written) {
      state.SkipWithError("the settings file was not written");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_SettingsFileLoadSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same work without the file system: parse, the ten reads, the eleven writes and
// the text of the new file. Here nothing hides a non-linear store behind disk time.
void BM_SettingsStoreLoadSave(benchmark::State& state) {
  const std::string bytes = SettingsFileOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    IniStore store = IniStore::FromBytes(bytes);
    const std::int32_t top = store.ReadInteger("Window", "Top", 100);
    benchmark::DoNotOptimize(store.ReadInteger("Window", "Left", 100));
    benchmark::DoNotOptimize(store.ReadInteger("Window", "Height", 246));
    benchmark::DoNotOptimize(store.ReadInteger("Window", "Width", 299));
    benchmark::DoNotOptimize(store.FindValue("Setting", "OutputFolder").value_or("/opt/"));
    benchmark::DoNotOptimize(store.FindValue("Setting", "notarexPath").value_or(""));
    benchmark::DoNotOptimize(store.ReadBool("Setting", "StayOnTop", false));
    benchmark::DoNotOptimize(store.ReadBool("Setting", "AutoClose", true));
    benchmark::DoNotOptimize(store.ReadBool("Setting", "IconCnv", true));
    benchmark::DoNotOptimize(store.ReadInteger("Setting", "Scale", 0));
    store.WriteInteger("Software", "Version", 503);
    store.WriteInteger("Window", "Top", top + 1);
    store.WriteInteger("Window", "Left", 20);
    store.WriteInteger("Window", "Height", 246);
    store.WriteInteger("Window", "Width", 299);
    store.WriteString("Setting", "OutputFolder", "/opt/notarex/");
    store.WriteString("Setting", "notarexPath", "/usr/bin/notarex");
    store.WriteBool("Setting", "StayOnTop", false);
    store.WriteBool("Setting", "AutoClose", true);
    store.WriteBool("Setting", "IconCnv", true);
    store.WriteInteger("Setting", "Scale", 1);
    std::string text = store.ToBytes();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SettingsStoreLoadSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Times {
  double real;
  double cpu;
};

// The console output, plus the fastest time per iteration of every benchmark over its
// repetitions (the least disturbed by other work on the machine) for the ratios.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) {
        continue;
      }
      const Times measured{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      const auto [it, inserted] = times_.try_emplace(run.run_name.str(), measured);
      if (!inserted) {
        it->second.real = std::min(it->second.real, measured.real);
        it->second.cpu = std::min(it->second.cpu, measured.cpu);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, Times>& times() const { return times_; }

 private:
  std::map<std::string, Times> times_;
};

void PrintRatio(const std::map<std::string, Times>& times, const std::string& name) {
  const auto small = times.find(name + "/1000");
  const auto large = times.find(name + "/10000");
  if (small == times.end() || large == times.end() || small->second.real <= 0 ||
      small->second.cpu <= 0) {
    return;
  }
  const double ratio = large->second.real / small->second.real;
  std::printf("%s ratio 10000/1000 lines: %.2f real time, %.2f CPU time (goal <= 12: %s)\n",
              name.c_str(), ratio, large->second.cpu / small->second.cpu,
              ratio <= 12.0 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::fflush(stdout);
  PrintRatio(reporter.times(), "BM_SettingsFileLoadSave");
  PrintRatio(reporter.times(), "BM_SettingsStoreLoadSave");
  return 0;
}
