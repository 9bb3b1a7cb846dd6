// The business rules of the recipient register, callable without a window:
// the card's rule, saving a card with its duplicate check, and the texts of
// the screen and its prints. The screen (Recipients.cpp) binds forms to
// these functions; the run cards reach the register through runs/Lib.h.
//
// Locks. A save holds DESTINAT's whole-table lock from before the duplicate
// check until after the commit, so a card on one station and a run on
// another never file the same name twice; an edit also locks its record.
#pragma once

#include "clients/ClientRules.h"
#include "clients/Recipient.h"
#include "data/access/Table.h"
#include "util/Date.h"

#include <cstdint>
#include <optional>

namespace drav::clients {

// ---- Card rules --------------------------------------------------------------

bool recipientNameValid(const Recipient& r);  // 101: a name

// ---- Save --------------------------------------------------------------------

// Saves a confirmed card into the DESTINAT table (open with tag DESTINAT;
// any slot, any controlling order or view). editing: the record number of
// the recipient edited; absent when adding. The duplicate check runs when
// adding, or when the name differs from the stored one (exactly): a
// recipient of that name in any letter case, the one edited included, makes
// it "Destinatario già presente." and nothing is written. Afterwards the
// table stands on the saved record (on the edited one after a refusal).
SaveOutcome saveRecipient(data::Table& destinat, const Recipient& card,
                          std::optional<uint32_t> editing);

// ---- Texts -------------------------------------------------------------------

// The lines of the printed card: labels at the margin, values at column 20.
std::vector<GridLine> recipientCardLines(const Recipient& r, Date today);

}  // namespace drav::clients
