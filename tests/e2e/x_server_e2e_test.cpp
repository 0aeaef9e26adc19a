// The tests' own X server (tests/e2e/x_server.h) keeps a connection that is still being
// set up when the last client leaves: openbox, connecting while the first query for it
// ends, and a test's programs started one after another rely on it. Skipped where Xvfb
// is missing.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "tests/e2e/x_server.h"

namespace notarex::testing {
namespace {

// A connection to the local X server of `display` (":<n>") through its abstract socket
// "@/tmp/.X11-unix/X<n>", where X clients on Linux look first; -1 when none.
int ConnectTo(const std::string& display) {
  const std::string name = "/tmp/.X11-unix/X" + display.substr(1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends the connection setup (little-endian, protocol 11.0, no authorization) and gives
// the first byte of the server's answer: 1 when the connection is set up, -1 when the
// server closed it instead (or gave no answer within 30 s).
int SetUpConnection(int fd) {
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (::write(fd, setup, sizeof setup) != static_cast<ssize_t>(sizeof setup)) {
    return -1;
  }
  pollfd ready{fd, POLLIN, 0};
  unsigned char first = 0;
  if (::poll(&ready, 1, 30000) != 1 || ::read(fd, &first, 1) != 1) {
    return -1;
  }
  return first;
}

TEST(XServerEndToEndTest, AConnectionBeingSetUpOutlivesTheLastClientLeaving) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    GTEST_SKIP() << "needs Xvfb";
  }
  XServer server;
  ASSERT_TRUE(server.Start(xvfb));
  // `connecting` is queued first, so the server has taken it in once it answers `last`,
  // the only client: when `last` leaves, `connecting` is still being set up.
  const int connecting = ConnectTo(server.Display());
  ASSERT_GE(connecting, 0);
  const int last = ConnectTo(server.Display());
  ASSERT_GE(last, 0);
  EXPECT_EQ(SetUpConnection(last), 1);
  ::close(last);
  EXPECT_EQ(SetUpConnection(connecting), 1) << "the server closed a connection being set up";
  ::close(connecting);
}

}  // namespace
}  // namespace notarex::testing
