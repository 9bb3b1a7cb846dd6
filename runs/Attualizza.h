// Today's scheduled runs made live when the board opens.
#pragma once

namespace drav::runs {

// ATTUALIZZA: gives today's scheduled runs their numbers. Called by the
// board at opening, with its CORSE table current.
void attualizza();

}  // namespace drav::runs
