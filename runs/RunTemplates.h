// The templates of the runs screens: the board (CORSE), the run card
// (CORSA), the run search (RICCOR) and the notes form (NOTE).
#pragma once

namespace drav::runs {

// Registers the templates; called by every screen before its first form.
void registerRunTemplates();

}  // namespace drav::runs
