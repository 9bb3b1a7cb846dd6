#include "clients/Recipient.h"

#include "clients/Client.h"

namespace drav::clients {

Recipient newRecipient() {
    return {padTo("", 35), padTo("", 35), padTo("", 35),
            padTo("", 5),  padTo("", 13), padTo("", 20)};
}

Recipient readRecipient(const data::Table& t) {
    return {t.text("CLIENTE"), t.text("INDIRIZZO"), t.text("CITTA"),
            t.text("CAP"),     t.text("TELEFONO"),  t.text("ATTIVITA")};
}

void writeRecipient(data::Table& t, const Recipient& r) {
    t.put("CLIENTE", r.cliente);
    t.put("INDIRIZZO", r.indirizzo);
    t.put("CITTA", r.citta);
    t.put("CAP", r.cap);
    t.put("TELEFONO", r.telefono);
    t.put("ATTIVITA", r.attivita);
}

}  // namespace drav::clients
