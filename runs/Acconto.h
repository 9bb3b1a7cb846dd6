// The cash of a run charged to its courier as an advance.
#pragma once

#include "util/Date.h"

#include <string_view>

namespace drav::runs {

// Appends the advance (PONY, DATA, IMPORTO; no note) to ACCONTI, opened
// and closed here; the caller's slot stays current.
void addAdvance(std::string_view courier, double amount, Date date);
// ACCONTO: the advance dated today, then its receipt.
void acconto(std::string_view courier, double amount);

}  // namespace drav::runs
