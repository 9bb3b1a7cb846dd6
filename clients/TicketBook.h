// A ticket book as the card edits it: a copy of the fields of an ABBONAM
// record. Texts are table bytes padded to their field's width; the counts
// are whole numbers kept as the card's number fields bind them.
#pragma once

#include "data/access/RecordFields.h"
#include "data/access/Table.h"
#include "util/Date.h"

#include <string>

namespace drav::clients {

struct TicketBook {
    std::string cliente;  // C 10, the owner's client code; set when added, never edited
    Date data;
    double tagliandi = 0;  // N 3, the book's size
    std::string dalnum;    // C 6, first ticket's serial number
    std::string alnum;     // C 6, last ticket's serial number
    double residui = 0;    // N 3, tickets left
    bool omaggio = false;  // a gift: no invoice

    bool operator==(const TicketBook&) const = default;
};

// The fields of ABBONAM as the card edits them (CLIENTE is read, never
// written back).
const data::RecordFields<TicketBook>& ticketBookFields();

// A new card: sold today, no tickets, no serial numbers, not a gift.
TicketBook newTicketBook(Date today);
TicketBook readTicketBook(const data::Table& abbonam);
// Writes every field but CLIENTE into the current record, which the caller
// holds locked; the caller commits.
void writeTicketBook(data::Table& abbonam, const TicketBook& book);

}  // namespace drav::clients
