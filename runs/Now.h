// The time of day as the runs see it: the program's clock.
#pragma once

#include <string>

namespace drav::runs {

// Minutes since midnight.
int minutesNow();
// "HH:MM".
std::string timeNow();

}  // namespace drav::runs
