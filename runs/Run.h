// A run as the card edits it: a copy of every field of a CORSE record.
//
// Texts are table bytes (Windows-1252) padded with blanks to their field's
// width, as the table hands them out and as the card's edit fields expect
// them; the two notes (NOTMITT, NOTDEST) keep their CR LF line breaks.
// Nothing here touches a file until writeRun() is called on a locked record.
#pragma once

#include "data/access/Table.h"
#include "util/Date.h"

#include <string>

namespace drav::runs {

struct Run {
    int numero = 0;        // N 3: 1..999 within the date; 0 for a run not yet given a day's number
    Date data;             // D
    std::string ora;       // C 5, "HH:MM"
    std::string cliente;   // C 35, the requester's client identifier
    std::string mittente;  // C 35
    std::string indmitt;   // C 35
    std::string citmitt;   // C 35
    std::string notmitt;   // memo
    std::string destinat;  // C 35
    std::string inddest;   // C 35
    std::string citdest;   // C 35
    std::string teldest;   // C 13
    std::string notdest;   // memo
    int buoni = 0;         // N 2, the tickets the run costs
    std::string numbuono;  // C 8
    std::string pony1;     // C 4
    double importo1 = 0;   // N 7,2, per ticket
    std::string pony2;     // C 4
    double importo2 = 0;   // N 7,2
    bool contanti = false;
    double impcont = 0;  // N 6,2
    bool consegnata = false;
    bool fax = false;
    bool sospeso = false;

    bool operator==(const Run&) const = default;
};

// Every text blank to its width, numbers zero, logicals false, no date.
Run blankRun();
// The current record of a CORSE table.
Run readRun(const data::Table& corse);
// Writes every field of the card but CONSEGNATA, FAX and SOSPESO into the
// current record, which the caller holds locked; the caller commits.
void writeRun(data::Table& corse, const Run& run);

// "HH:MM" as minutes since midnight: the hours in the first two characters,
// the minutes in the last two.
int minutesOf(std::string_view ora);

}  // namespace drav::runs
