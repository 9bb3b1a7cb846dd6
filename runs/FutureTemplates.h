// The templates of the scheduled and suspended runs: the scheduled runs'
// list (FUTURE), card (FUTURA), generator (GENERA) and search (RFUTURE);
// the suspended runs' list (SOSPESI) and search (RICSOSP).
#pragma once

namespace drav::runs {

// Registers the templates; called by each screen before its first form.
void registerFutureTemplates();

}  // namespace drav::runs
