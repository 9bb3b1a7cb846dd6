/*
 * Maps TicketBook onto the ABBONAM record through one shared RecordFields table, built on first
 * use. The same table gives the blank card, the read and the write.
 */
#include "clients/TicketBook.h"

namespace drav::clients {

const data::RecordFields<TicketBook>& ticketBookFields() {
    using F = data::RecordFields<TicketBook>::Field;
    // CLIENTE alone carries false, matching the rule that it is read but never written back.
    static const data::RecordFields<TicketBook> fields(
        "ABBONAM", {F("CLIENTE", &TicketBook::cliente, false), F("DATA", &TicketBook::data),
                    F("TAGLIANDI", &TicketBook::tagliandi), F("DALNUM", &TicketBook::dalnum),
                    F("ALNUM", &TicketBook::alnum), F("RESIDUI", &TicketBook::residui),
                    F("OMAGGIO", &TicketBook::omaggio)});
    return fields;
}

TicketBook newTicketBook(Date today) {
    // Starts from the blank record, so only the sale date differs from an empty card.
    TicketBook b = ticketBookFields().blank();
    b.data = today;
    return b;
}

TicketBook readTicketBook(const data::Table& t) {
    return ticketBookFields().read(t);
}

void writeTicketBook(data::Table& t, const TicketBook& b) {
    ticketBookFields().write(t, b);
}

}  // namespace drav::clients
