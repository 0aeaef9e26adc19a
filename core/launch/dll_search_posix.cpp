#include "core/launch/dll_search.h"

namespace notarex {

// The dynamic linker never searches the current folder unless told to (an empty entry
// in LD_LIBRARY_PATH, which is the user's own choice).
void RestrictLibrarySearch() {}

}  // namespace notarex
