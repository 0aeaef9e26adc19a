// The real front-end started interactively with a file whose name is not valid UTF-8:
// the list run, started with the Enter key, hands the converter the name's bytes. The
// front-end runs on Qt's VNC platform, and the test presses Enter as a VNC client.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/e2e/record_fields.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"

namespace notarex::testing {
namespace {

// A TCP port of this machine that nobody listens on just now.
int FreePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(probe);
    return -1;
  }
  ::close(probe);
  return ntohs(address.sin_port);
}

// A VNC (RFB) client with no security that can press keys.
class VncKeyboard {
 public:
  ~VncKeyboard() {
    if (socket_ >= 0) {
      ::close(socket_);
    }
  }

  // Connects to the server on `port`, retrying until `deadline`, and completes the
  // handshake. False when that does not succeed in time.
  bool Connect(int port, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
      socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return Handshake();
      }
      ::close(socket_);
      socket_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Presses and releases the key with the X keysym `keysym`.
  bool Press(std::uint32_t keysym) { return SendKey(keysym, 1) && SendKey(keysym, 0); }

 private:
  bool Handshake() {
    std::string version(12, '\0');
    if (!Receive(version) || !version.starts_with("RFB 003.")) {
      return false;
    }
    if (!Send(version)) {
      return false;
    }
    if (version == "RFB 003.003\n") {
      std::string security(4, '\0');  // the server's choice, 1: none
      if (!Receive(security) || security != std::string("\0\0\0\1", 4)) {
        return false;
      }
    } else {
      std::string count(1, '\0');
      if (!Receive(count) || count[0] == 0) {
        return false;
      }
      std::string types(static_cast<unsigned char>(count[0]), '\0');
      if (!Receive(types) || types.find('\1') == std::string::npos || !Send("\1")) {
        return false;
      }
      if (version >= "RFB 003.008\n") {
        std::string result(4, '\0');
        if (!Receive(result) || result != std::string(4, '\0')) {
          return false;
        }
      }
    }
    if (!Send("\1")) {  // ClientInit: share the desktop
      return false;
    }
    std::string serverInit(24, '\0');  // size, pixel format, length of the name
    if (!Receive(serverInit)) {
      return false;
    }
    const auto byte = [&serverInit](int index) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(serverInit[index]));
    };
    std::string name(byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23), '\0');
    return Receive(name);
  }

  bool SendKey(std::uint32_t keysym, char down) {
    const std::string message = {4,
                                 down,
                                 0,
                                 0,
                                 static_cast<char>(keysym >> 24),
                                 static_cast<char>(keysym >> 16),
                                 static_cast<char>(keysym >> 8),
                                 static_cast<char>(keysym)};
    return Send(message);
  }

  bool Send(const std::string& bytes) {
    return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  bool Receive(std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::recv(socket_, bytes.data() + done, bytes.size() - done, 0);
      if (got <= 0) {
        return false;
      }
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  int socket_ = -1;
};

constexpr std::uint32_t kReturnKeysym = 0xff0d;

TEST(FileNamesEndToEndTest, ArgumentThatIsNotUtf8ReachesTheConverterByteForByte) {
  TempFolder temp;
  const std::string runner = temp / "app/notarex-runner";
  const std::string record = temp / "record";
  std::filesystem::create_directories(temp / "app");
  std::filesystem::copy_file(NOTAREX_RUNNER, runner);
  temp.Write("app/notarex-runner.ini",
             "[Setting]\r\nnotarexPath=" + std::string(NOTAREX_RECORD_ARGS) + "\r\nIconCnv=0\r\n");
  const std::string odd = temp.Write("music/caf\xE9.mid");  // é in Latin-1
  const std::string plain = temp.Write("music/b.mid");

  // Qt's VNC platform keeps its screen images to the end; in a sanitizer build that is no
  // leak of this program.
  const std::string leaks = temp.Write("lsan_suppressions", "leak:libqvnc.so\n");

  const int port = FreePort();
  ASSERT_GT(port, 0);
  const pid_t pid =
      StartProcess(runner, {odd, plain},
                   {"QT_QPA_PLATFORM=vnc:size=640x480:port=" + std::to_string(port),
                    "RECORD_ARGS_OUT=" + record, "LSAN_OPTIONS=suppressions=" + leaks});
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  VncKeyboard keyboard;
  const bool connected = keyboard.Connect(port, deadline);
  // Enter runs the list once the window has the focus; the run closes the window.
  while (connected && !std::filesystem::exists(record) &&
         std::chrono::steady_clock::now() < deadline && keyboard.Press(kReturnKeysym)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!std::filesystem::exists(record)) {
    ::kill(pid, SIGTERM);
  }
  EXPECT_EQ(WaitForExit(pid), 0);
  ASSERT_TRUE(connected);
  ASSERT_TRUE(WaitForFile(record));
  const auto fields = RecordFields(record);
  ASSERT_EQ(fields.size(), 5u + 4u);
  EXPECT_EQ(std::vector<std::string>(fields.begin() + 5, fields.end()),
            (std::vector<std::string>{NOTAREX_RECORD_ARGS, "/x0", odd, plain}));
}

}  // namespace
}  // namespace notarex::testing
