/*
 * Starts a program with CreateProcessW, collects its output through pipes and hands back its exit
 * code. RunProgram turns the words into one command line, builds a complete environment block and
 * gives the child inheritable handles for its standard streams. After the start it closes its own
 * write ends, reads both pipes to their end at the same time and only then asks for the exit code.
 * Handle and Pipe own the system handles, so these are closed when an exception leaves the
 * function too.
 */
#include "tests/support/run_program.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <map>
#include <stdexcept>
#include <thread>

#include "core/text/wide_text.h"

namespace notarex::testing {

namespace {

// Closes a handle when it goes.
class Handle {
 public:
  Handle() = default;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, other calls as null; with both stored as
  // null, Close needs one test.
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return h_; }
  HANDLE* out() { return &h_; }
  void Close() {
    if (h_ != nullptr) {
      ::CloseHandle(h_);
      h_ = nullptr;
    }
  }

 private:
  HANDLE h_ = nullptr;
};

// A pipe whose write end the child inherits.
struct Pipe {
  Handle read;
  Handle write;
  // Both ends are created inheritable, then the read end is taken out of inheritance. Otherwise
  // the child would hold a reader of its own output, and a pipe meant to have no reader would
  // still have one.
  Pipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!::CreatePipe(read.out(), write.out(), &inherit, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(read.get(), HANDLE_FLAG_INHERIT, 0);
  }
};

std::string ReadAll(HANDLE pipe) {
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  // ReadFile fails once the last write end is closed and the pipe is empty, which ends the loop.
  while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    bytes.append(buffer, n);
  }
  return bytes;
}

// The environment block for the child: this process's, changed as asked.
std::wstring EnvironmentBlock(const RunOptions& options) {
  // Names compare without regard to case, as Windows does.
  const auto upper = [](std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towupper(c); });
    return s;
  };
  std::map<std::wstring, std::wstring> variables;  // upper-cased name -> "name=value"
  LPWCH strings = ::GetEnvironmentStringsW();
  for (const wchar_t* p = strings; *p != L'\0'; p += std::wcslen(p) + 1) {
    const std::wstring entry = p;
    // The search starts at 1 because Windows keeps entries whose names begin with "=":
    // "=C:=C:\work" gives the name "=C:".
    const std::size_t eq = entry.find(L'=', 1);
    variables[upper(entry.substr(0, eq))] = entry;
  }
  ::FreeEnvironmentStringsW(strings);
  // Removal comes before setting, so a name in both lists ends up set.
  for (const std::string& name : options.unsetEnv) {
    variables.erase(upper(WideFromUtf8(name)));
  }
  for (const auto& [name, value] : options.setEnv) {
    variables[upper(WideFromUtf8(name))] = WideFromUtf8(name) + L"=" + WideFromUtf8(value);
  }
  std::wstring block;
  for (const auto& [key, entry] : variables) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder,
                      const RunOptions& options) {
  // Options this version cannot honour are refused before anything is started, rather than
  // ignored.
  if (argv.empty() || options.stderrTo != StderrTo::File || options.fileSizeLimit != kNoLimit ||
      options.addressSpaceLimit != kNoLimit) {
    throw std::invalid_argument("RunProgram: not available on Windows");
  }
  std::string program = argv[0];
  std::replace(program.begin(), program.end(), '/', '\\');
  std::wstring commandLine = L"\"" + WideFromUtf8(program) + L"\"";
  // Arguments are joined as they stand: {"bin/tool.exe", "a", "b"} gives "bin\tool.exe" a b, with
  // only the program quoted.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    commandLine += L" " + WideFromUtf8(argv[i]);
  }
  Pipe out;
  Pipe err;
  if (options.stdoutTo == StdoutTo::PipeWithoutReader) {
    out.read.Close();  // the reader is gone before the program starts
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle in(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                          OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.get();
  startup.hStdOutput = out.write.get();
  startup.hStdError = err.write.get();
  std::wstring environment = EnvironmentBlock(options);
  const std::wstring folder = WideFromUtf8(workingFolder);
  PROCESS_INFORMATION process{};
  // The program is taken from the command line, which must be writable because CreateProcessW may
  // change it. The flag for a Unicode environment matches the wide block.
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        folder.c_str(), &startup, &process)) {
    // A program that cannot be started throws here; no exit code stands for it.
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(::GetLastError()));
  }
  Handle processHandle(process.hProcess);
  Handle threadHandle(process.hThread);
  // The child holds the write ends now; the readers see the end once it is gone.
  out.write.Close();
  err.write.Close();
  ProgramRun run;
  // Both pipes are drained at once: a child blocked on a full stdout pipe would never close
  // stderr, and the read below would wait forever. The two threads write different fields of the
  // result, and the join comes before it is returned.
  std::thread outReader([&] {
    if (out.read.get() != nullptr) {
      run.out = ReadAll(out.read.get());
    }
  });
  run.err = ReadAll(err.read.get());
  outReader.join();
  ::WaitForSingleObject(processHandle.get(), INFINITE);
  DWORD exitCode = 0;
  ::GetExitCodeProcess(processHandle.get(), &exitCode);
  // Codes above the int range turn negative: 0xC0000005 becomes -1073741819.
  run.exitCode = static_cast<int>(exitCode);
  return run;
}

}  // namespace notarex::testing
