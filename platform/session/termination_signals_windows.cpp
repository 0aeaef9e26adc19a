#include "platform/session/termination_signals.h"

namespace notarex {

// Windows: the program is a windowed one (GUI subsystem) and never has a console, so
// no console control event can reach it; the requests to end it reach its windows
// (WM_CLOSE, the session's end). Nothing is installed.

struct TerminationSignals::State {};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace notarex
