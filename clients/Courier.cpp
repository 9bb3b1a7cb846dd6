#include "clients/Courier.h"

#include "clients/Client.h"

namespace drav::clients {

Courier newCourier() {
    Courier c;
    c.nominativo = padTo("", 35);
    c.sigla = padTo("", 4);
    c.indirizzo = padTo("", 35);
    c.citta = padTo("", 35);
    c.cap = padTo("", 5);
    c.telefono = padTo("", 13);
    c.cellulare = padTo("", 13);
    c.partiva = padTo("", 11);
    c.codfisc = padTo("", 16);
    c.documento = padTo("", 30);
    return c;
}

Courier readCourier(const data::Table& t) {
    Courier c;
    c.nominativo = t.text("NOMINATIVO");
    c.sigla = t.text("SIGLA");
    c.indirizzo = t.text("INDIRIZZO");
    c.citta = t.text("CITTA");
    c.cap = t.text("CAP");
    c.telefono = t.text("TELEFONO");
    c.cellulare = t.text("CELLULARE");
    c.partiva = t.text("PARTIVA");
    c.codfisc = t.text("CODFISC");
    c.documento = t.text("DOCUMENTO");
    c.costopony = t.number("COSTOPONY");
    return c;
}

void writeCourier(data::Table& t, const Courier& c) {
    t.put("NOMINATIVO", c.nominativo);
    t.put("SIGLA", c.sigla);
    t.put("INDIRIZZO", c.indirizzo);
    t.put("CITTA", c.citta);
    t.put("CAP", c.cap);
    t.put("TELEFONO", c.telefono);
    t.put("CELLULARE", c.cellulare);
    t.put("PARTIVA", c.partiva);
    t.put("CODFISC", c.codfisc);
    t.put("DOCUMENTO", c.documento);
    t.put("COSTOPONY", c.costopony);
}

}  // namespace drav::clients
