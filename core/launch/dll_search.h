#pragma once

// Where the program's later loads of libraries by name may come from.

namespace notarex {

// Windows: restricts the search for libraries loaded by name (by Qt, by the system's
// own DLLs) to the program's folder and System32, leaving out the current folder and
// PATH (SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)). A batch run works
// in the folder of the dropped files, often Downloads, where anyone may have put a DLL
// of a name the system looks for. Called first thing in main. Elsewhere: nothing.
void RestrictLibrarySearch();

}  // namespace notarex
