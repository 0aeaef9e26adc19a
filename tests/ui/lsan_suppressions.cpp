// Leaks that LeakSanitizer finds in system libraries, not in this program: fontconfig
// keeps a small allocation of its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
