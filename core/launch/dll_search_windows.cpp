#include <windows.h>

#include "core/launch/dll_search.h"

namespace notarex {

void RestrictLibrarySearch() {
  // Present on every Windows this program runs on (8 and later, 7 with KB2533623).
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

}  // namespace notarex
