// The rules of a courier's advances, callable without a window: the record
// of one advance, the card's rules, the save, where the list opens, the
// courier's name by code, and the texts of the receipt. The advances screen
// (Acconti.cpp) and the receipt print (Ricevuta.cpp) bind these to forms
// and pages.
//
// Locks. A save locks only the record it writes (an append takes the
// locks of dbApp); advances of one courier may be entered from several
// stations at once.
#pragma once

#include "clients/ClientRules.h"
#include "data/access/RecordFields.h"
#include "data/access/Table.h"
#include "util/Date.h"
#include "util/Letterhead.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drav::clients {

// ---- Record ------------------------------------------------------------------

// One advance as the card edits it; texts are table bytes padded to their
// widths. PONY is set once, when the advance is added, and never edited.
struct Advance {
    std::string pony;  // C 4, the courier's code
    Date data;
    double importo = 0;  // N 7,2
    std::string note;    // C 30

    bool operator==(const Advance&) const = default;
};

const data::RecordFields<Advance>& advanceFields();
// A new card: today's date, no amount, no note.
Advance newAdvance(Date today);
Advance readAdvance(const data::Table& acconti);

// The courier's code as the tables hold it: padded to its 4 characters, so
// that the code AB never takes in the advances or runs of ABC.
std::string courierKey(std::string_view sigla);

// ---- Card rules --------------------------------------------------------------

bool advanceDateValid(const Advance& a);    // 101: a date
bool advanceAmountValid(const Advance& a);  // 102: not 0

// ---- Save --------------------------------------------------------------------

// Saves a confirmed card into the ACCONTI table (any slot, any order).
// Adding appends a record of the courier sigla; editing (the record number
// of the advance) locks that record and restores it when another station
// deleted it meanwhile. Afterwards the table stands on the saved advance
// (on the edited one after a refusal). A full disk: nothing written.
SaveOutcome saveAdvance(data::Table& acconti, std::string_view sigla, const Advance& card,
                        std::optional<uint32_t> editing);

// ---- The list ----------------------------------------------------------------

// Where the advances of a courier open: the table (tag ACCONTI in control,
// scoped to the courier) goes to his first advance dated in today's month
// of today's year, else to his last advance.
void goToOpeningAdvance(data::Table& acconti, std::string_view sigla, Date today);

// NOME: the courier's name (NOMINATIVO as stored) by code; blanks when no
// courier has the code. PONY is opened and closed here; the caller's slot
// stays current.
std::string nome(std::string_view sigla);

// ---- Receipt texts -------------------------------------------------------------

struct ReceiptTexts {
    QString sentence;    // "Io sottoscritto/a <name> ricevo dalla <firm> la somma"
    QString amountLine;  // "di €  12,50 per servizi effettuati."
    QString placeLine;   // "<town>, dd/mm/yy"
};
ReceiptTexts receiptTexts(std::string_view name, double amount, const Letterhead& letterhead,
                          Date today);

}  // namespace drav::clients
