// The courier's money: his advances and his pay statement, opened from the
// couriers screen for the courier of that code (the empty code when the
// list has no courier). Each works on the current record of the couriers
// table the screen has open.
#pragma once

#include <string_view>

namespace drav::clients {

void acconti(std::string_view sigla);
void pagamenti(std::string_view sigla);

}  // namespace drav::clients
