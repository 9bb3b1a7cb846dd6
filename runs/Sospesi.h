// The screen of the suspended runs (template SOSPESI): the runs whose
// tickets are outstanding with their requester, the mark taken off one by
// one, the search and the list print. It lists through a handle of its own.
#pragma once

namespace drav::runs {

// SOSPESI from the runs board: always opens (the board hides itself
// meanwhile and is redrawn afterwards).
void sospesi();
// SOSPESI at start-up: opens only when a run is suspended; otherwise ends
// at once and shows nothing.
void sospesiAtStart();

}  // namespace drav::runs
