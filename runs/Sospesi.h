// The screen of the suspended runs, opened from the runs board.
#pragma once

namespace drav::runs {

void sospesi();

}  // namespace drav::runs
