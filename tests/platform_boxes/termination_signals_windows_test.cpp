// The console's control events reach the program as the console delivers them: the
// console starts a thread at kernel32's CtrlRoutine in the program's process, which runs
// the registered handlers with the event.

#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "platform/termination_signals.h"

namespace notarex {
namespace {

// Runs the event loop until `done` or a generous safety limit; true when `done`.
bool ProcessEventsUntil(const std::function<bool()>& done) {
  const QDeadlineTimer limit(10000);
  while (!done() && !limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

void ProcessPendingEvents() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// A console's delivery of `event`: a thread running the process's handlers for it.
HANDLE DeliverConsoleEvent(DWORD event) {
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CtrlRoutine")));
  if (routine == nullptr) {
    return nullptr;
  }
  return ::CreateThread(nullptr, 0, routine, reinterpret_cast<void*>(static_cast<ULONG_PTR>(event)),
                        0, nullptr);
}

// Whether the delivery ended within the limit with a handler having taken the event.
bool Handled(HANDLE delivery) {
  DWORD code = 0;
  const bool ended = ::WaitForSingleObject(delivery, 10000) == WAIT_OBJECT_0;
  ::GetExitCodeThread(delivery, &code);
  ::CloseHandle(delivery);
  return ended && code == TRUE;
}

class EachConsoleEventTest : public ::testing::TestWithParam<DWORD> {};

TEST_P(EachConsoleEventTest, EventBecomesOneRequestOnTheGuiThread) {
  TerminationSignals termination;
  ASSERT_TRUE(termination.IsInstalled());
  int requests = 0;
  QThread* deliveredOn = nullptr;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] {
    ++requests;
    deliveredOn = QThread::currentThread();
  });
  const HANDLE delivery = DeliverConsoleEvent(GetParam());
  ASSERT_NE(delivery, nullptr);
  // The handler took the event (the system's own handling would end the program).
  EXPECT_TRUE(Handled(delivery));
  EXPECT_EQ(requests, 0);  // nothing happens on the console's thread itself
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  ProcessPendingEvents();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

INSTANTIATE_TEST_SUITE_P(Events, EachConsoleEventTest,
                         ::testing::Values(DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                           return info.param == CTRL_C_EVENT ? "CtrlC" : "CtrlBreak";
                         });

TEST(TerminationSignalsWindowsTest, EventsBeforeTheLoopRunsGiveOneRequestAndLaterOnesAnother) {
  TerminationSignals termination;
  int requests = 0;
  QObject::connect(&termination, &TerminationSignals::terminationRequested, [&] { ++requests; });
  EXPECT_TRUE(Handled(DeliverConsoleEvent(CTRL_C_EVENT)));
  EXPECT_TRUE(Handled(DeliverConsoleEvent(CTRL_BREAK_EVENT)));
  EXPECT_TRUE(Handled(DeliverConsoleEvent(CTRL_C_EVENT)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  ProcessPendingEvents();
  EXPECT_EQ(requests, 1);

  EXPECT_TRUE(Handled(DeliverConsoleEvent(CTRL_BREAK_EVENT)));
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 1; }));
  EXPECT_EQ(requests, 2);
}

TEST(TerminationSignalsWindowsTest, ClosingConsoleIsHeldUntilTheProgramHasEnded) {
  auto termination = std::make_unique<TerminationSignals>();
  int requests = 0;
  QObject::connect(termination.get(), &TerminationSignals::terminationRequested,
                   [&] { ++requests; });
  const HANDLE delivery = DeliverConsoleEvent(CTRL_CLOSE_EVENT);
  ASSERT_NE(delivery, nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  // The request has been acted on and the console's thread still holds the process.
  EXPECT_EQ(::WaitForSingleObject(delivery, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  termination.reset();
  EXPECT_TRUE(Handled(delivery));
}

TEST(TerminationSignalsWindowsTest, OnlyOneObjectAtATime) {
  auto first = std::make_unique<TerminationSignals>();
  EXPECT_TRUE(first->IsInstalled());
  {
    TerminationSignals second;
    EXPECT_FALSE(second.IsInstalled());
  }
  // The second one's end left the first one's handler working.
  int requests = 0;
  QObject::connect(first.get(), &TerminationSignals::terminationRequested, [&] { ++requests; });
  EXPECT_TRUE(Handled(DeliverConsoleEvent(CTRL_BREAK_EVENT)));
  EXPECT_TRUE(ProcessEventsUntil([&] { return requests > 0; }));
  first.reset();

  TerminationSignals third;
  EXPECT_TRUE(third.IsInstalled());
}

}  // namespace
}  // namespace notarex
