// The business rules of the courier register, callable without a window:
// the card's rules, saving a card with its code check, deleting a courier
// with his advances, and the texts of the card print. The screen
// (Couriers.cpp) binds forms to these functions; the run screens get the
// courier codes through runs/Lib.h.
//
// Locks. A save holds PONY's whole-table lock from before the code check
// until after the commit, so two stations never give one code to two
// couriers; an edit also locks its record. A delete holds ACCONTI's
// whole-table lock for each advance it deletes and PONY's for the courier.
#pragma once

#include "clients/ClientRules.h"
#include "clients/Courier.h"
#include "data/access/Table.h"
#include "util/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drav::clients {

// ---- Card rules --------------------------------------------------------------

bool courierNameValid(const Courier& c);    // 101: a name
bool courierCodeValid(const Courier& c);    // 102: a code
bool courierVatValid(const Courier& c);     // 108: empty or a VAT number
bool courierFiscalValid(const Courier& c);  // 109: empty or a fiscal code

// ---- Save and delete ---------------------------------------------------------

// Saves a confirmed card into the PONY table (open with tags PONY and
// SIGLE; any slot, any controlling order). The code is stored in capitals.
// editing: the record number of the courier edited; absent when adding. The
// code check runs when adding, or when the code differs from the stored
// one: a live courier with that code makes it "Pony già presente." and
// nothing is written. Names may repeat. Afterwards the table stands on the
// saved record (on the edited one after a refusal).
SaveOutcome saveCourier(data::Table& pony, const Courier& card, std::optional<uint32_t> editing);

// Deletes the current courier of the PONY table after his advances (table
// ACCONTI, opened and closed here), and moves to the next courier. When
// deleting the advances fails (the error handler has told the user), the
// courier stays and the result is false. Runs naming the code stay as they
// are.
bool deleteCourier(data::Table& pony);

// ---- Texts -------------------------------------------------------------------

// The code as it is stored: capitals, padded to its 4 characters.
std::string courierCode(std::string_view typed);

// The lines of the printed card: labels at the margin with values at
// column 20, "SIGLA:" and the code at column 40 of the name's line, and
// "COSTO CORSA:" only when the courier has a rate of his own.
std::vector<GridLine> courierCardLines(const Courier& c, Date today);

}  // namespace drav::clients
