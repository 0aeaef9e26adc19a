#pragma once

#include <string>

namespace notarex {

// The full path of the running program's file as the system reports it
// (/proc/self/exe), not as it was invoked; empty when the system cannot tell.
std::string RunningProgramPath();

}  // namespace notarex
