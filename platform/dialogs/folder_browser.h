#pragma once

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace notarex {

// The folder browser that the folder chooser shows: a modal dialog in which the user
// picks an existing folder. Paths are byte strings (UTF-8 file names on this platform).
class FolderBrowser {
 public:
  virtual ~FolderBrowser() = default;

  // Shows the browser modally over `owner`'s window with `title` as its title. A non-empty
  // `root` is the folder selected when the browser opens; an empty one leaves the choice
  // to the browser. Returns the confirmed folder, or nothing when the user cancels.
  virtual std::optional<std::string> Browse(QWidget* owner, const std::string& title,
                                            const std::string& root) = 0;
};

// The browser of this platform: Qt's directory chooser, showing folders only and
// accepting only folders that exist.
class QtFolderBrowser : public FolderBrowser {
 public:
  std::optional<std::string> Browse(QWidget* owner, const std::string& title,
                                    const std::string& root) override;
};

std::shared_ptr<FolderBrowser> MakeQtFolderBrowser();

}  // namespace notarex
