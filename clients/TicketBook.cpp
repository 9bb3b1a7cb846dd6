#include "clients/TicketBook.h"

#include "clients/Client.h"

namespace drav::clients {

TicketBook newTicketBook(Date today) {
    TicketBook b;
    b.cliente = padTo("", 10);
    b.data = today;
    b.dalnum = padTo("", 6);
    b.alnum = padTo("", 6);
    return b;
}

TicketBook readTicketBook(const data::Table& t) {
    TicketBook b;
    b.cliente = t.text("CLIENTE");
    b.data = t.date("DATA");
    b.tagliandi = t.number("TAGLIANDI");
    b.dalnum = t.text("DALNUM");
    b.alnum = t.text("ALNUM");
    b.residui = t.number("RESIDUI");
    b.omaggio = t.logical("OMAGGIO");
    return b;
}

void writeTicketBook(data::Table& t, const TicketBook& b) {
    t.put("DATA", b.data);
    t.put("TAGLIANDI", b.tagliandi);
    t.put("DALNUM", b.dalnum);
    t.put("ALNUM", b.alnum);
    t.put("RESIDUI", b.residui);
    t.put("OMAGGIO", b.omaggio);
}

}  // namespace drav::clients
