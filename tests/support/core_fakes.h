#pragma once

// Scripted stand-ins for the core's seams: message boxes that answer from a script and
// record what they showed, and a launcher that records its requests.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/launch/message_boxes.h"
#include "core/launch/program_launcher.h"

namespace notarex::testing {

struct ShownBox {
  std::string text;
  std::string caption;
  MessageButtons buttons;
  bool operator==(const ShownBox&) const = default;
};

class ScriptedMessageBoxes : public MessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::deque<MessageAnswer> script = {})
      : answers(std::move(script)) {}

  // Answers given in turn; once used up, every box is answered with OK.
  std::deque<MessageAnswer> answers;
  std::vector<ShownBox> shown;

  MessageAnswer Show(std::string_view text, std::string_view caption,
                     MessageButtons buttons) override {
    shown.push_back({std::string(text), std::string(caption), buttons});
    if (answers.empty()) {
      return MessageAnswer::Ok;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct LaunchRequest {
  std::string program;
  std::optional<std::string> parameters;
  std::optional<std::string> folder;
  bool operator==(const LaunchRequest&) const = default;
};

class RecordingLauncher : public ProgramLauncher {
 public:
  explicit RecordingLauncher(bool acceptLaunches = true) : accept(acceptLaunches) {}

  bool accept = true;  // the result of every launch
  std::vector<LaunchRequest> launches;
  std::vector<std::string> openedDocuments;

  bool LaunchProgram(const std::string& program, const std::optional<std::string>& parameters,
                     const std::optional<std::string>& folder) override {
    launches.push_back({program, parameters, folder});
    return accept;
  }
  void OpenDocument(const std::string& path) override { openedDocuments.push_back(path); }
};

}  // namespace notarex::testing
