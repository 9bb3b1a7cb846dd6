// A recipient as the card edits it: a copy of the fields of a DESTINAT
// record, texts as table bytes padded to their field's width.
#pragma once

#include "data/access/RecordFields.h"
#include "data/access/Table.h"

#include <string>

namespace drav::clients {

struct Recipient {
    std::string cliente;    // C 35, the name, unique without regard to case
    std::string indirizzo;  // C 35
    std::string citta;      // C 35
    std::string cap;        // C 5
    std::string telefono;   // C 13
    std::string attivita;   // C 20

    bool operator==(const Recipient&) const = default;
};

const data::RecordFields<Recipient>& recipientFields();

// A new card: every text blank to its width.
Recipient newRecipient();
Recipient readRecipient(const data::Table& destinat);
// Writes the six fields into the current record, which the caller holds
// locked; the caller commits.
void writeRecipient(data::Table& destinat, const Recipient& recipient);

}  // namespace drav::clients
