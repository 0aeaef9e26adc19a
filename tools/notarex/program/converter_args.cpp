#include "tools/notarex/program/converter_args.h"

#include "tools/notarex/program/convert_file.h"
#include "tools/notarex/texts/messages.h"

namespace notarex::program {

using midi::kNoteNameStyles;
using midi::NoteNameStyleRow;
using midi::StyleOfDigit;
using texts::Format;
using texts::Tr;

namespace {

// "/?" is how Windows users ask a command-line program for help.
#ifdef _WIN32
constexpr bool kSlashQuestionIsHelp = true;
#else
// Here "/?" falls through to the switch check and is refused as an error.
constexpr bool kSlashQuestionIsHelp = false;
#endif

// The N of "--workers=N": digits only, 1 to kMaxWorkers; 0 when it is none.
unsigned WorkerCount(const std::string& value) {
  // The length limit keeps std::stoul from throwing: at most 9999 reaches it. "0016" gives 16,
  // "257" passes here but becomes 0 below, and "00016" is refused for its length.
  if (value.empty() || value.size() > 4 ||
      value.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  const unsigned count = static_cast<unsigned>(std::stoul(value));
  return count <= kMaxWorkers ? count : 0;
}

// "/x0", "/x1" and the others as a list in words: "/x0, /x1 or /x2".
std::string SwitchList() {
  std::string list;
  for (std::size_t i = 0; i < kNoteNameStyles.size(); ++i) {
    const std::string item = std::string("/x") + kNoteNameStyles[i].switchDigit;
    if (i == 0) {
      list = item;
    } else if (i + 1 < kNoteNameStyles.size()) {
      list = Format(Tr("%s, %s"), {list, item});
    } else {
      list = Format(Tr("%s or %s"), {list, item});
    }
  }
  return list;
}

}  // namespace

ConverterArgs ParseConverterArgs(const std::vector<std::string>& allArgs) {
  ConverterArgs result;
  std::vector<std::string> args = allArgs;
  if (!args.empty() && args.front().rfind(kWorkersOption, 0) == 0) {
    const std::string option = args.front();
    result.workers = WorkerCount(option.substr(std::string(kWorkersOption).size()));
    if (result.workers == 0) {
      result.outcome = ConverterArgs::Outcome::Error;
      result.message = Format(Tr("the number of workers must be a whole number from 1 to %s, "
                                 "not \"%s\""),
                              {std::to_string(kMaxWorkers), option.substr(option.find('=') + 1)});
      return result;
    }
    args.erase(args.begin());
    if (args.empty()) {
      result.outcome = ConverterArgs::Outcome::Error;
      result.message = Format(Tr("no note-name switch after %s"), {option});
      return result;
    }
  }
  if (args.empty()) {
    return result;
  }
  const std::string& noteNameSwitch = args.front();
  if (noteNameSwitch == "--help" || (kSlashQuestionIsHelp && noteNameSwitch == "/?")) {
    return result;
  }
  if (noteNameSwitch == "--version") {
    result.outcome = ConverterArgs::Outcome::Version;
    return result;
  }
  if (noteNameSwitch.size() != 3 || noteNameSwitch[0] != '/' ||
      (noteNameSwitch[1] != 'x' && noteNameSwitch[1] != 'X') ||
      !StyleOfDigit(noteNameSwitch[2], result.style)) {
    result.outcome = ConverterArgs::Outcome::Error;
    result.message = Format(Tr("the first argument must be the note-name switch %s, not \"%s\""),
                            {SwitchList(), noteNameSwitch});
    return result;
  }
  result.inputs.assign(args.begin() + 1, args.end());
  if (result.inputs.empty()) {
    result.outcome = ConverterArgs::Outcome::Error;
    result.message = Format(Tr("no input files after %s"), {noteNameSwitch});
    return result;
  }
  result.outcome = ConverterArgs::Outcome::Run;
  return result;
}

ExpandedInputs ExpandInputs(const std::vector<std::string>& inputs) {
  ExpandedInputs result;
  for (const std::string& input : inputs) {
    if (input == kMidPattern) {
      const std::vector<std::string> found = ListMidFiles(".");
      if (found.empty()) {
        result.error = Tr("*.mid matches no file in the working folder");
        // Files gathered from earlier inputs stay in the result, so a caller has to look at
        // `error` first.
        return result;
      }
      result.files.insert(result.files.end(), found.begin(), found.end());
    } else {
      const std::vector<std::string> files = ExpandInput(input);
      // Names are appended in input order and duplicates are kept.
      result.files.insert(result.files.end(), files.begin(), files.end());
    }
  }
  return result;
}

std::string UsageText() {
  std::string switches;
  for (const NoteNameStyleRow& row : kNoteNameStyles) {
    switches += std::string("  /x") + row.switchDigit + "  " + Tr(row.help) + "\n";
  }
  // The threads of a file: its worker and the helpers it may have.
  const unsigned threadsAFile = kMaxHelpersPerFile + 1;
  return Format(
      Tr("notarex - converts Standard MIDI Files into .mus note lists\n"
         "\n"
         "usage: notarex [--workers=N] /x<style> <file.mid>...\n"
         "       notarex [--workers=N] /x<style> *.mid\n"
         "       notarex --help | --version\n"
         "\n"
         "%s"
         "  --workers=N  convert N files at once (1 to %s; default: one per core);\n"
         "               workers left without a file help with the files being\n"
         "               converted, up to %s threads a file (one big file too);\n"
         "               the output and the messages are the same for every N\n"
         "\n"
         "Each input is written as <name>.mus into the working folder, replacing an\n"
         "existing file of that name. \"*.mid\" converts the .mid files of the working\n"
         "folder. Two inputs with the same output name: the first is converted, the\n"
         "second refused. Each input is converted, converted with warnings (defects\n"
         "read through, its .mus written) or fails; a last line on standard error\n"
         "counts them and names the failed inputs, unless the run was of one input\n"
         "converted without a warning.\n"
         "Exit status: 0 all converted (warnings too), 1 some failed, 2 bad command line.\n"),
      {switches, std::to_string(kMaxWorkers), std::to_string(threadsAFile)});
}

std::string VersionText() {
  return std::string("notarex ") + NOTAREX_VERSION + "\n";
}

}  // namespace notarex::program
