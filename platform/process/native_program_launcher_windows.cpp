#include "platform/process/native_program_launcher.h"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <string>

#include "core/text/wide_text.h"

namespace notarex {

namespace {

// The shell may hand an "open" to extensions that need COM on the calling thread; the
// GUI thread has it already (Qt's OLE initialisation), other threads get it for the
// call.
class ComForTheCall {
 public:
  ComForTheCall()
      : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComForTheCall() {
    if (SUCCEEDED(result_)) {
      ::CoUninitialize();
    }
  }
  ComForTheCall(const ComForTheCall&) = delete;
  ComForTheCall& operator=(const ComForTheCall&) = delete;

 private:
  HRESULT result_;
};

// The shell's "open" of `file`. SEE_MASK_NOASYNC: the call returns only once the launch
// is complete, so the caller may end at once afterwards (the batch run does).
bool ShellOpen(const std::wstring& file, const wchar_t* parameters, const wchar_t* folder,
               ULONG mask) {
  ComForTheCall com;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = mask | SEE_MASK_NOASYNC;
  info.hwnd = nullptr;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters;
  info.lpDirectory = folder;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteExW(&info) != FALSE;
}

}  // namespace

bool NativeProgramLauncher::LaunchProgram(const std::string& program,
                                          const std::optional<std::string>& parameters,
                                          const std::optional<std::string>& folder) {
  // An empty file would make the shell open the working folder instead of a program.
  if (program.empty()) {
    return false;
  }
  const std::wstring file = WideFromUtf8(program);
  std::wstring parameterText;
  if (parameters.has_value()) {
    parameterText = WideFromUtf8(*parameters);
  }
  std::wstring workingFolder;
  if (folder.has_value()) {
    workingFolder = WideFromUtf8(*folder);
  }
  // Windows does not start a program in a folder that does not exist (CreateProcess
  // fails with ERROR_DIRECTORY); asked first, so that every shell gives that answer
  // (Wine's would start the program in the current folder instead).
  if (!workingFolder.empty()) {
    const DWORD attributes = ::GetFileAttributesW(workingFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return false;
    }
  }
  // The refusal is the program's to report: the shell shows no message of its own.
  return ShellOpen(file, parameters.has_value() ? parameterText.c_str() : nullptr,
                   workingFolder.empty() ? nullptr : workingFolder.c_str(), SEE_MASK_FLAG_NO_UI);
}

void NativeProgramLauncher::OpenDocument(const std::string& path) {
  // The shell may ask the user which program opens a document of an unknown kind.
  ShellOpen(WideFromUtf8(path), nullptr, nullptr, 0);
}

}  // namespace notarex
