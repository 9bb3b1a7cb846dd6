// The pay statement of one courier: the period question, the courier's
// runs of the period with their amounts, the figures of the statement on
// read-only fields, and its print.
#pragma once

#include <string_view>

namespace drav::clients {

// PAGAMENTI: asks the period, then shows the statement of the courier with
// that code until it is closed; nothing when the period is cancelled.
void pagamentiScreen(std::string_view sigla);

}  // namespace drav::clients
