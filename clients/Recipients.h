// The recipients screen (DESTINATARI): the list of the usual delivery
// addresses with their card, search and prints.
#pragma once

#include "clients/Recipient.h"
#include "data/access/Table.h"

namespace drav::clients {

// Runs the screen until it is closed; the caller's slot is current again.
void destinatari();

// The card on its own: shows the values, returns 1 when confirmed with
// "&Conferma", 3 with "&Stampa", 0 when cancelled. reopened: the values are
// what the user typed before a refused save.
int recipientCard(Recipient& values, bool adding, bool reopened);

// The list print of the recipients listed, and the printed card.
void stampaDestinatari(data::Table& destinat);
void stampaDestinatario(const Recipient& recipient);

}  // namespace drav::clients
