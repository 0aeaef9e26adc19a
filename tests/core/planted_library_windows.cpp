// A library that someone put into the folder of the dropped files under a name the
// program may load (tests/core/dll_search_windows_test.cpp). It does nothing.

extern "C" __declspec(dllexport) int NotarexPlantedLibrary() {
  return 42;
}
