/*
 * Maps the six Recipient members onto the DESTINAT fields through one RecordFields table, so
 * creating a blank card, reading a record and writing one all use the same list of pairs.
 */
#include "clients/Recipient.h"

namespace drav::clients {

const data::RecordFields<Recipient>& recipientFields() {
    using F = data::RecordFields<Recipient>::Field;
    // Built once, on the first call, as a function-local static; each later call returns that same
    // table.
    static const data::RecordFields<Recipient> fields(
        "DESTINAT", {F("CLIENTE", &Recipient::cliente), F("INDIRIZZO", &Recipient::indirizzo),
                     F("CITTA", &Recipient::citta), F("CAP", &Recipient::cap),
                     F("TELEFONO", &Recipient::telefono), F("ATTIVITA", &Recipient::attivita)});
    return fields;
}

Recipient newRecipient() {
    return recipientFields().blank();
}

Recipient readRecipient(const data::Table& t) {
    return recipientFields().read(t);
}

void writeRecipient(data::Table& t, const Recipient& r) {
    recipientFields().write(t, r);
}

}  // namespace drav::clients
