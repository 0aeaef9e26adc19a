#include "tools/notarex/program/desktop_notice.h"

#include <cstdlib>
#include <string_view>

namespace notarex::program {

bool NotificationsWanted() {
  const char* off = std::getenv(kNoNotificationVariable);
  return off == nullptr || *off == '\0' || std::string_view(off) == "0";
}

}  // namespace notarex::program
