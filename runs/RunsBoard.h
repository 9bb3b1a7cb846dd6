// The runs board (template CORSE): the live runs of every date with their
// markers, the two alarm lamps, and the doors to the card, the search, the
// list print and the scheduled and suspended runs.
#pragma once

namespace drav::runs {

// CORSE: runs the board until it is closed.
void corse();

}  // namespace drav::runs
