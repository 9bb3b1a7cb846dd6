/*
 * Describes once how the members of Courier map to the eleven PONY fields. The blank, read and
 * write functions all go through that one description.
 */
#include "clients/Courier.h"

namespace drav::clients {

const data::RecordFields<Courier>& courierFields() {
    using F = data::RecordFields<Courier>::Field;
    // Built on first use and kept, so every blank, read and write shares one field list, given in
    // the order the struct declares its members.
    static const data::RecordFields<Courier> fields(
        "PONY",
        {F("NOMINATIVO", &Courier::nominativo), F("SIGLA", &Courier::sigla),
         F("INDIRIZZO", &Courier::indirizzo), F("CITTA", &Courier::citta), F("CAP", &Courier::cap),
         F("TELEFONO", &Courier::telefono), F("CELLULARE", &Courier::cellulare),
         F("PARTIVA", &Courier::partiva), F("CODFISC", &Courier::codfisc),
         F("DOCUMENTO", &Courier::documento), F("COSTOPONY", &Courier::costopony)});
    return fields;
}

Courier newCourier() {
    return courierFields().blank();
}

Courier readCourier(const data::Table& t) {
    return courierFields().read(t);
}

void writeCourier(data::Table& t, const Courier& c) {
    courierFields().write(t, c);
}

}  // namespace drav::clients
