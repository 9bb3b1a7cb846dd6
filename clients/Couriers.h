// The couriers screen (PONY): the list of the couriers with their card, the
// delete with the courier's advances, the card print, and the doors to the
// courier's advances and pay statement.
#pragma once

#include "clients/Courier.h"

namespace drav::clients {

// Runs the screen until it is closed; the caller's slot is current again.
void pony();

// The card on its own: shows the values, returns 1 when confirmed with
// "&Conferma", 3 with "&Stampa", 0 when cancelled. reopened: the values are
// what the user typed before a refused save.
int courierCard(Courier& values, bool adding, bool reopened);

// The printed card of the courier.
void stampaPony(const Courier& courier);

}  // namespace drav::clients
