#include "core/launch/converter_launch.h"

#include <algorithm>

#include "core/files/file_exists.h"
#include "core/settings/note_name_items.h"
#include "core/text/text_rules.h"

namespace notarex {

namespace {

// The extensions of the filter's pattern lists, lower-cased, dot included. The filter is
// a sequence of "description|patterns" pairs; every pattern list is a ";"-separated list
// of patterns such as "*.mid". Only patterns of the form "*.<ext>" without further
// wildcards or dots name an extension; others (such as "*.*") name none.
std::vector<std::string> FilterExtensions(std::string_view filter) {
  std::vector<std::string> extensions;
  bool inPatterns = false;
  std::size_t start = 0;
  while (start <= filter.size()) {
    std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) {
      bar = filter.size();
    }
    if (inPatterns) {
      std::string_view patterns = filter.substr(start, bar - start);
      std::size_t from = 0;
      while (from <= patterns.size()) {
        std::size_t semicolon = patterns.find(';', from);
        if (semicolon == std::string_view::npos) {
          semicolon = patterns.size();
        }
        std::string_view pattern = patterns.substr(from, semicolon - from);
        while (!pattern.empty() && pattern.front() == ' ') {
          pattern.remove_prefix(1);
        }
        while (!pattern.empty() && pattern.back() == ' ') {
          pattern.remove_suffix(1);
        }
        if (pattern.size() > 2 && pattern.substr(0, 2) == "*." &&
            pattern.find_first_of("*?.", 2) == std::string_view::npos) {
          extensions.push_back(AsciiLowerCase(pattern.substr(1)));
        }
        from = semicolon + 1;
      }
    }
    inPatterns = !inPatterns;
    start = bar + 1;
  }
  return extensions;
}

}  // namespace

MidiFileFilter::MidiFileFilter(std::string_view filter, const PathSyntax& syntax)
    : extensions_(FilterExtensions(filter)), syntax_(syntax) {}

bool MidiFileFilter::Accepts(std::string_view path) const {
  const std::string extension = AsciiLowerCase(ExtractFileExt(path, syntax_), syntax_.codePage);
  if (extension.size() < 2) {
    return false;  // no extension, or a lone dot
  }
  return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

bool IsMidiFile(std::string_view path, std::string_view filter, const PathSyntax& syntax) {
  return MidiFileFilter(filter, syntax).Accepts(path);
}

std::string BuildFileArguments(const std::vector<std::string>& rows) {
  std::size_t length = 0;
  for (const std::string& row : rows) {
    length += row.size() + 3;
  }
  std::string arguments;
  arguments.reserve(length);
  for (const std::string& row : rows) {
    if (!arguments.empty()) {
      arguments += ' ';
    }
    arguments += '"';
    arguments += row;
    arguments += '"';
  }
  return arguments;
}

bool ConfirmOverwrite(const std::vector<std::string>& rows, const std::string& folder,
                      MessageBoxes& boxes, const PathSyntax& syntax) {
  // The converter writes into the folder it works in, which the launch names by
  // `folder`; a folder without its final delimiter names that same folder.
  const std::string prefix = FolderPrefixForNames(folder, syntax);
  std::string output = prefix;
  for (const std::string& row : rows) {
    output.resize(prefix.size());
    output += OutputNameOf(row, syntax);
    if (FileExists(output)) {
      return boxes.Show(kOverwriteQuestion, kConfirmCaption, MessageButtons::OkCancel) !=
             MessageAnswer::Cancel;
    }
  }
  return true;
}

std::string NoteNameSwitch(int scale) {
  // One of the note-name items is always marked; an index outside them marks none, and
  // then no switch goes in front.
  if (!IsScale(scale)) {
    return std::string();
  }
  return std::string("/x") + static_cast<char>('0' + scale) + ' ';
}

std::size_t WindowsCommandLineUnits(std::string_view program, std::string_view parameters) {
  const auto units = [](std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte & 0xC0) != 0x80) {
        ++count;  // a character's first (or only) byte
      }
      if (byte >= 0xF0) {
        ++count;  // beyond the BMP: a surrogate pair
      }
    }
    return count;
  };
  return 1 + units(program) + 1 + 1 + units(parameters) + 1;
}

bool RunConverter(const std::string& arguments, const std::string& folder, int scale,
                  const std::string& converterPath, ProgramLauncher& launcher) {
  return launcher.LaunchProgram(converterPath, NoteNameSwitch(scale) + arguments, folder);
}

ListRunResult RunOnFileList(const std::vector<std::string>& rows, const std::string& folder,
                            int scale, const std::string& converterPath, MessageBoxes& boxes,
                            ProgramLauncher& launcher, const PathSyntax& syntax,
                            std::size_t commandLineLimit) {
  // A double quote inside a row would close its quoted stretch and split the row into
  // other arguments; a NUL byte would end the parameter text and drop the rows after it.
  // Either way the converter would get files the user never listed, so the list is
  // refused as a whole.
  for (const std::string& row : rows) {
    if (row.find_first_of(std::string_view("\"\0", 2)) != std::string::npos) {
      return ListRunResult::Refused;
    }
  }
  // Windows cuts a longer command line short without a word: the files at its end
  // would never reach the converter.
  const std::string arguments = BuildFileArguments(rows);
  if (commandLineLimit != 0 &&
      WindowsCommandLineUnits(converterPath, NoteNameSwitch(scale) + arguments) >
          commandLineLimit) {
    return ListRunResult::TooLong;
  }
  if (!ConfirmOverwrite(rows, folder, boxes, syntax)) {
    return ListRunResult::Cancelled;
  }
  return RunConverter(arguments, folder, scale, converterPath, launcher) ? ListRunResult::Launched
                                                                         : ListRunResult::Refused;
}

}  // namespace notarex
