// A courier as the card edits it: a copy of the fields of a PONY record,
// texts as table bytes padded to their field's width.
#pragma once

#include "data/access/RecordFields.h"
#include "data/access/Table.h"

#include <string>

namespace drav::clients {

struct Courier {
    std::string nominativo;  // C 35, the name; may repeat
    std::string sigla;       // C 4, the code in capitals; unique
    std::string indirizzo;   // C 35
    std::string citta;       // C 35
    std::string cap;         // C 5
    std::string telefono;    // C 13
    std::string cellulare;   // C 13
    std::string partiva;     // C 11
    std::string codfisc;     // C 16
    std::string documento;   // C 30
    double costopony = 0;    // N 4,2, the courier's own rate per ticket; 0: none

    bool operator==(const Courier&) const = default;
};

const data::RecordFields<Courier>& courierFields();

// A new card: every text blank to its width, no rate.
Courier newCourier();
Courier readCourier(const data::Table& pony);
// Writes the eleven fields into the current record, which the caller holds
// locked; the caller commits.
void writeCourier(data::Table& pony, const Courier& courier);

}  // namespace drav::clients
