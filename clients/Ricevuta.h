// The receipt of an amount paid to a courier: two copies on one page, the
// business's letterhead, the courier's name and the amount. Printed after an
// advance is added and after a run's cash is charged to its courier.
#pragma once

#include <string>

namespace drav::clients {

// RICEVUTA: prints the receipt of amount for the courier with that code
// (PONY.SIGLA as stored) through the preview.
void ricevuta(const std::string& courier, double amount);

}  // namespace drav::clients
