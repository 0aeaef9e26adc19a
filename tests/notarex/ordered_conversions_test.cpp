// How a run shares its workers: files to worker threads, and the workers left over to
// the files being converted, as helpers that write their note lines.

#include "tools/notarex/program/ordered_conversions.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_name.h"
#include "tools/notarex/program/program_io.h"

namespace notarex::program {

using midi::NoteNameStyle;

namespace {

struct SharingCase {
  const char* name;
  unsigned workers;
  std::vector<std::string> inputs;  // none of them exists: each conversion fails at once
  std::size_t converters;           // files converted at once by threads
  // Does not count the worker that converts the file itself: four workers on one file make 3
  // helpers.
  unsigned helpersPerFile;
};

void PrintTo(const SharingCase& row, std::ostream* os) {
  *os << row.name;
}

class WorkerSharing : public ::testing::TestWithParam<SharingCase> {};

TEST_P(WorkerSharing, GivesTheWorkersLeftToTheFiles) {
  const SharingCase& row = GetParam();
  const OrderedConversions conversions(row.inputs, NoteNameStyle::English, row.workers);
  if (MemoryIsLimited()) {
    // Under a memory limit the program converts alone, without helpers.
    EXPECT_EQ(conversions.threads(), 0U);
    EXPECT_EQ(conversions.helpersPerFile(), 0U);
    return;
  }
  EXPECT_EQ(conversions.converters(), row.converters);
  // One thread a file converted at once; the program puts the outputs in place.
  EXPECT_EQ(conversions.threads(), row.converters);
  EXPECT_EQ(conversions.helpersPerFile(), row.helpersPerFile);
}

// The names differ from one another, as a repeated output name would force one file after the
// other. Ten files are more than four workers can take at once, which leaves no helpers.
const std::vector<std::string> kTen = {
    "missing-0.mid", "missing-1.mid", "missing-2.mid", "missing-3.mid", "missing-4.mid",
    "missing-5.mid", "missing-6.mid", "missing-7.mid", "missing-8.mid", "missing-9.mid"};

INSTANTIATE_TEST_SUITE_P(
    Runs, WorkerSharing,
    ::testing::Values(
        SharingCase{"one worker, one file", 1, {"missing.mid"}, 0, 0},
        SharingCase{"one worker, ten files", 1, kTen, 0, 0},
        SharingCase{"four workers, one file: all on it", 4, {"missing.mid"}, 0, 3},
        SharingCase{
            "four workers, two files: two each", 4, {"missing-a.mid", "missing-b.mid"}, 2, 1},
        SharingCase{"four workers, three files: one left over, for none",
                    4,
                    {"missing-a.mid", "missing-b.mid", "missing-c.mid"},
                    3,
                    0},
        SharingCase{"eight workers, three files",
                    8,
                    {"missing-a.mid", "missing-b.mid", "missing-c.mid"},
                    3,
                    1},
        SharingCase{"four workers, ten files", 4, kTen, 4, 0},
        SharingCase{"256 workers, one file: as many helpers as the writer uses",
                    256,
                    {"missing.mid"},
                    0,
                    7},
        SharingCase{"256 workers, two files", 256, {"missing-a.mid", "missing-b.mid"}, 2, 7},
        SharingCase{"one output name twice: one file after the other, with every worker",
                    4,
                    {"missing.mid", "missing.MID"},
                    0,
                    3},
        SharingCase{"an input that an output may replace: one after the other",
                    4,
                    {"missing.mid", "missing-old.mus"},
                    0,
                    3}),
    [](const auto& info) { return testing::AsTestName(info.param.name); });

// The cores of the affinity as a list of their numbers, and back.
#ifdef _WIN32
std::vector<unsigned> AllowedCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  std::vector<unsigned> cores;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0) {
    for (unsigned i = 0; i < sizeof process * 8; ++i) {
      if ((process >> i) & 1) {
        cores.push_back(i);
      }
    }
  }
  return cores;
}

bool AllowOnly(const std::vector<unsigned>& cores) {
  DWORD_PTR mask = 0;
  for (const unsigned core : cores) {
    mask |= DWORD_PTR{1} << core;
  }
  return ::SetProcessAffinityMask(::GetCurrentProcess(), mask) != 0;
}
#else
std::vector<unsigned> AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<unsigned> cores;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    for (unsigned i = 0; i < CPU_SETSIZE; ++i) {
      if (CPU_ISSET(i, &set)) {
        cores.push_back(i);
      }
    }
  }
  return cores;
}

bool AllowOnly(const std::vector<unsigned>& cores) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const unsigned core : cores) {
    CPU_SET(core, &set);
  }
  return ::sched_setaffinity(0, sizeof set, &set) == 0;
}
#endif

// A run limited to some cores (taskset, a container's CPU set) has one worker for each
// of them by default, not one for each core of the machine.
TEST(DefaultWorkers, OneForEachCoreTheProcessMayRunOn) {
  const std::vector<unsigned> original = AllowedCores();
  ASSERT_FALSE(original.empty());
  EXPECT_EQ(UsableCores(), original.size());

  ASSERT_TRUE(AllowOnly({original.front()}));
  EXPECT_EQ(UsableCores(), 1U);
  EXPECT_EQ(DefaultWorkerCount(), 1U);
  if (original.size() >= 2) {
    ASSERT_TRUE(AllowOnly({original[0], original[1]}));
    EXPECT_EQ(DefaultWorkerCount(), 2U);
  }
  ASSERT_TRUE(AllowOnly(original));
  EXPECT_EQ(UsableCores(), original.size());
}

}  // namespace
}  // namespace notarex::program
