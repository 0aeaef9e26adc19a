#pragma once

#include <string_view>

namespace notarex {

// The application's title: the main window's caption and the standard error box's.
inline constexpr std::string_view kApplicationTitle = "notarex実行ツール";

}  // namespace notarex
