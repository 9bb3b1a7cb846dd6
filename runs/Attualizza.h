// Today's scheduled runs made live: when the board opens and when the
// screen of the scheduled runs closes.
#pragma once

namespace drav::runs {

// ATTUALIZZA: today's scheduled runs get their numbers, their tickets are
// taken and the suspended rule applied (activate() in FutureRules.h, on the
// program's date). It works through a handle of its own, so the caller's
// table, record and order stay as they were. True when today had a
// scheduled run, activated or not. Nothing is ever shown.
bool attualizza();

}  // namespace drav::runs
