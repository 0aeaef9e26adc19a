/*
 * Raises real signals in the test process and checks that a TerminationSignals object turns them
 * into terminationRequested, emitted from the event loop and not from the handler. Each test
 * creates the object, connects a counter, raises signals and then runs the loop until the count is
 * reached. Signal dispositions belong to the whole process, so the fixture sets and restores them
 * around every test.
 */
#include "platform/session/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace notarex {
namespace {

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGHUP, SIGINT};

// Runs the event loop until `done` or a generous safety limit; true when `done`.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const QDeadlineTimer limit(5000);
  while (!done() && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Asked again, so a condition met in the last round counts even when the limit has just run out.
  return done();
}

// Gives a surplus request time to arrive, in five rounds of at most about 20 ms each; a count
// checked right after the first request could miss a second one.
void ProcessPendingEvents() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// Every test starts with the default action for the three signals and leaves the
// dispositions as it found them.
class TerminationSignalsTest : public ::testing::Test {
 protected:
  // Without the reset, a SIGHUP ignored by whatever started the tests would stay ignored, and the
  // tests that raise it would see no request.
  void SetUp() override {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      struct sigaction defaults {};
      defaults.sa_handler = SIG_DFL;
      sigemptyset(&defaults.sa_mask);
      sigaction(kTerminationSignals[i], &defaults, &saved_[i]);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      sigaction(kTerminationSignals[i], &saved_[i], nullptr);
    }
  }

  // A null new action makes sigaction only read the current one.
  static void (*HandlerOf(int signal))(int) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
  }

  std::array<struct sigaction, kTerminationSignals.size()> saved_{};
};

class EachTerminationSignalTest : public TerminationSignalsTest,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(EachTerminationSignalTest, SignalBecomesOneRequestOnTheGuiThread) {
  TerminationSignals termination;
  ASSERT_TRUE(termination.IsInstalled());
  int requests = 0;
  QThread* deliveredOn = nullptr;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] {
    ++requests;
    deliveredOn = QThread::currentThread();
  });
  // raise returns only after the handler has run in this thread, so the next check sees the count
  // before the event loop has had a turn.
  ASSERT_EQ(raise(GetParam()), 0);
  EXPECT_EQ(requests, 0);  // nothing happens inside the signal handler itself
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  ProcessPendingEvents();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

INSTANTIATE_TEST_SUITE_P(Signals, EachTerminationSignalTest,
                         ::testing::ValuesIn(kTerminationSignals),
                         [](const ::testing::TestParamInfo<int>& info) {
                           switch (info.param) {
                             case SIGTERM:
                               return "SIGTERM";
                             case SIGHUP:
                               return "SIGHUP";
                             default:
                               return "SIGINT";
                           }
                         });

TEST_F(TerminationSignalsTest, SignalsBeforeTheLoopRunsGiveOneRequestAndLaterOnesAnother) {
  TerminationSignals termination;
  int requests = 0;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] { ++requests; });
  // Three signals of two kinds are pending before the loop first runs, yet they make one request;
  // the later SIGHUP raises the count from 1 to 2.
  raise(SIGTERM);
  raise(SIGINT);
  raise(SIGTERM);
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  ProcessPendingEvents();
  EXPECT_EQ(requests, 1);

  raise(SIGHUP);
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 1; }));
  EXPECT_EQ(requests, 2);
}

TEST_F(TerminationSignalsTest, SignalIgnoredBeforehandStaysIgnored) {
  // Set before the object is made, because its constructor must find the signal already ignored.
  signal(SIGHUP, SIG_IGN);
  TerminationSignals termination;
  int requests = 0;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] { ++requests; });
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
  raise(SIGHUP);  // would end the test program if it were not ignored
  ProcessPendingEvents();
  EXPECT_EQ(requests, 0);
}

// Only its address matters: the test compares it and never raises SIGTERM.
void CountingHandler(int) {}

TEST_F(TerminationSignalsTest, PreviousHandlersComeBackWhenTheObjectGoes) {
  signal(SIGTERM, CountingHandler);
  {
    // The inner scope destroys the object, so the checks after it see the restored dispositions:
    // one real handler and two defaults.
    TerminationSignals termination;
    EXPECT_NE(HandlerOf(SIGTERM), CountingHandler);
    EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
  }
  EXPECT_EQ(HandlerOf(SIGTERM), CountingHandler);
  EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGHUP), SIG_DFL);
}

TEST_F(TerminationSignalsTest, OnlyOneObjectAtATime) {
  // Held by pointer so that it can be destroyed before the third object is made, which shows that
  // the place becomes free again.
  auto first = std::make_unique<TerminationSignals>();
  EXPECT_TRUE(first->IsInstalled());
  {
    TerminationSignals second;
    EXPECT_FALSE(second.IsInstalled());
  }
  // The second one's end left the first one's handlers working.
  int requests = 0;
  QObject::connect(first.get(), &TerminationSignals::terminationRequested, [&] { ++requests; });
  // Had the second object's end restored the default action, this would end the test program.
  raise(SIGTERM);
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  first.reset();

  TerminationSignals third;
  EXPECT_TRUE(third.IsInstalled());
}

}  // namespace
}  // namespace notarex
