# Hardening, as Debian builds its packages' programs (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all) and as later Debian and Ubuntu add to it:
#   -fstack-protector-strong      a canary in every function with arrays or addresses taken
#   -D_FORTIFY_SOURCE=2           the checked forms (__memcpy_chk, ...) of the C library's
#                                 functions; needs optimisation, so not in a Debug build
#   -Wformat -Werror=format-security
#   Linux: -fstack-clash-protection -fcf-protection, PIE, -z relro -z now (the relocations
#          read-only once bound, all bound at start)
#   Windows (MinGW-w64): the stack protector and the checked functions come from GCC's
#          libssp-0.dll (shipped beside the programs, cmake/Windows.cmake); ASLR with
#          high entropy and DEP are asked of the linker by name (--dynamicbase keeps the
#          relocation table that ASLR needs).
# Every build but the sanitizer and fuzzing builds, whose own instrumentation does the
# checking (and _FORTIFY_SOURCE conflicts with AddressSanitizer's interceptors). The
# tests' build is hardened too: the Debian package is made from it in CI.
# tests/hardening/check_hardening.py checks the shipped programs for these properties.
# notarex-runner has no call that needs a checked function, so no trace of
# _FORTIFY_SOURCE: packaging/notarex-runner.lintian-overrides and the check say so.

option(NOTAREX_HARDEN "Build with the distribution's hardening flags" ON)
set(NOTAREX_HARDENED OFF)
if(NOT NOTAREX_HARDEN OR NOTAREX_SANITIZE OR NOTAREX_FUZZ)
  return()
endif()
set(NOTAREX_HARDENED ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>"
                    "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
if(WIN32)
  # The flag at the link too: GCC then links libssp (the DLL's import library, or under
  # -static, as notarex.exe is linked, the static library).
  add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--high-entropy-va
                   -Wl,--nxcompat)
else()
  add_compile_options(-fstack-clash-protection -fcf-protection)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
endif()
