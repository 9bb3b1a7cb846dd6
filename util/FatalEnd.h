// What a fatal error does before the process ends: the program's
// end-of-program steps (tables closed, the instance folder removed). A
// fatal error ends the process at once, without unwinding to main(), so
// the steps are handed over here when the program starts.
#pragma once

#include <functional>

namespace drav {

// Installs the steps; returns the previous ones. Run once, after the
// fatal error's message; a fatal error inside them ends at once.
std::function<void()> setFatalEndSteps(std::function<void()> steps);
void runFatalEndSteps();

}  // namespace drav
