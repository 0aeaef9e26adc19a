/*
 * Builds the key by way of UTF-16, the form in which the system upper-cases the name in place.
 */
#include "tools/notarex/program/output_key.h"

#include <windows.h>

#include "core/text/wide_text.h"

namespace notarex::program {

std::string OutputKey(const std::string& outputName) {
  std::wstring wide = WideFromUtf8(outputName);
  if (!wide.empty()) {
    ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  }
  return Utf8FromWide(wide);
}

}  // namespace notarex::program
