// The screen of the scheduled runs, opened from the runs board.
#pragma once

namespace drav::runs {

void future();

}  // namespace drav::runs
