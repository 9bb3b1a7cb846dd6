// The advances of one courier: the list of his advances in date order, the
// advance card, delete, the list print and the receipt of an advance.
#pragma once

#include "clients/AccontiRules.h"

#include <string_view>

namespace drav::clients {

// ACCONTI: runs the advances screen of the courier with that code until it
// is closed.
void accontiScreen(std::string_view sigla);

// The advance card on its own: shows the values, returns 1 when confirmed,
// 0 when cancelled. reopened: the values are what the user typed before a
// refused save.
int advanceCard(Advance& values, bool adding, bool reopened);

}  // namespace drav::clients
