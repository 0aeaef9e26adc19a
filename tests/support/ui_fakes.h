#pragma once

// Scripted stand-ins for the dialogs of the window layer.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/file_chooser.h"
#include "platform/dialogs/folder_browser.h"

namespace notarex::testing {

class ScriptedFileChooser : public FileChooser {
 public:
  // Answers given in turn (nullopt: the user cancels); once used up, every dialog is
  // cancelled.
  std::deque<std::optional<std::vector<std::string>>> answers;
  std::vector<FileChooserRequest> requests;

  std::optional<std::vector<std::string>> ChooseFiles(QWidget*,
                                                      const FileChooserRequest& request) override {
    requests.push_back(request);
    if (answers.empty()) {
      return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

struct BrowseRequest {
  QWidget* owner = nullptr;
  std::string title;
  std::string root;
};

class ScriptedFolderBrowser : public FolderBrowser {
 public:
  std::deque<std::optional<std::string>> answers;  // nullopt: the user cancels
  std::vector<BrowseRequest> requests;

  std::optional<std::string> Browse(QWidget* owner, const std::string& title,
                                    const std::string& root) override {
    requests.push_back({owner, title, root});
    if (answers.empty()) {
      return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace notarex::testing
