#pragma once

#include <string>
#include <string_view>

// Where the .mus writer puts its bytes: a string here, a file (fd_sink.h) in the
// program.

namespace notarex::midi {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`; false on failure (the sink tells why through error()).
  virtual bool Write(std::string_view bytes) = 0;
  virtual std::string error() const { return {}; }
};

class StringSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

}  // namespace notarex::midi
