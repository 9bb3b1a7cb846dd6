// The dialog templates of a client's ticket books (ABBONAMENTI, the book
// card ABBONAMENTO), of the recipients (DESTINATARI, the card DESTINATARIO,
// the search RICDEST) and of the couriers (PONYS, the card PONY).
#pragma once

namespace drav::clients {

// Registers the seven templates (again: registering replaces).
void registerRegisterTemplates();

}  // namespace drav::clients
