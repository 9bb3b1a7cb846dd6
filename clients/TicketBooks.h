// The ticket books of a client (ABBONAMENTI): the list of his books with
// their gift flag, the book card, the delete and the list print.
#pragma once

#include "clients/TicketBook.h"
#include "data/access/Table.h"

namespace drav::clients {

// Runs the screen for the current client of the CLIENTI table open in the
// current slot, until it is closed; that slot is current again afterwards.
void abbonamenti(data::Table& clienti);

// The card on its own: shows the values, returns 1 when confirmed, 0 when
// cancelled. adding: a new book's "Residui:" follows "Tagliandi:" when the
// latter is left. reopened: the values are what the user typed before a
// refused save.
int ticketBookCard(TicketBook& values, bool adding, bool reopened);

}  // namespace drav::clients
