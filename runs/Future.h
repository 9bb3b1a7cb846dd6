// The screen of the scheduled runs (template FUTURE), opened from the runs
// board: the runs booked ahead of their day, their card, the recurring
// generator, the search and the list print.
#pragma once

namespace drav::runs {

// FUTURE: runs the screen until it is closed (the board hides itself
// meanwhile and is redrawn afterwards), then activates today's scheduled
// runs (ATTUALIZZA), so that a run booked for today goes on the board.
void future();

}  // namespace drav::runs
