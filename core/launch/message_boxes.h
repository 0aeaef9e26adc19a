#pragma once

#include <string_view>

// The seam through which the core asks the user something or tells them of a failure.
// The window supplies the application's modal message box; tests script the answers.

namespace notarex {

enum class MessageButtons { Ok, OkCancel };
enum class MessageAnswer { Ok, Cancel };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // The application's modal message box without icon. With OkCancel, OK is the default
  // button and Escape answers Cancel.
  virtual MessageAnswer Show(std::string_view text, std::string_view caption,
                             MessageButtons buttons) = 0;
};

// Texts and captions of the message boxes (UTF-8).
inline constexpr std::string_view kErrorCaption = "エラー";
inline constexpr std::string_view kConfirmCaption = "確認";
inline constexpr std::string_view kConverterMissing = "notarexが存在しません。";
inline constexpr std::string_view kBatchLaunchFailed = "notarexの実行に失敗しました。";
inline constexpr std::string_view kListLaunchFailed =
    "notarexの実行に失敗しました。\n\rリスト内のファイルが多すぎます。";
// The converter's command line would not fit the system's limit (Windows: 32,767
// characters); nothing was started. The folder run passes one pattern instead of the
// files.
inline constexpr std::string_view kTooManyFilesForOneRun =
    "notarexの実行に失敗しました。\r\nファイルが多すぎて、notarexに一度に渡せません。\r\n"
    "「ファイル」→「フォルダで実行」で、フォルダ内のMIDIファイルを一括変換してください。";
inline constexpr std::string_view kListEmpty = "リストにファイルがありません。";
inline constexpr std::string_view kOverwriteQuestion =
    "既にmusデータが存在するアイテムがあります。\r\nこのまま実行して上書きしますか？";

}  // namespace notarex
