#pragma once

#include <ostream>

#include "core/settings/settings.h"

// How the settings file tests print a Settings value.

namespace notarex {

inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{Top=" << s.top << " Left=" << s.left << " Height=" << s.height << " Width=" << s.width
      << " OutputFolder=\"" << s.outputFolder << "\" notarexPath=\"" << s.notarexPath
      << "\" StayOnTop=" << s.stayOnTop << " AutoClose=" << s.autoClose << " IconCnv=" << s.iconCnv
      << " Scale=" << s.scale << "}";
}

}  // namespace notarex
