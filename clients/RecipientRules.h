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
#include "data/access/ViewCondition.h"
#include "util/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// ---- Search ------------------------------------------------------------------

// What the search form holds, as typed (table bytes, padded to the inputs'
// widths).
struct RecipientSearch {
    std::string cliente, indirizzo, citta, cap, telefono, attivita;
};
// A search form's inputs, blank to the widths of their fields.
RecipientSearch newRecipientSearch();

// The condition of the inputs joined with AND; nothing when every input is
// blank. Typed values are turned to capitals and matched literally: name,
// address, town and telephone by containment in the field turned to
// capitals, CAP and activity by equality over the field's whole width.
std::optional<data::ViewCondition> recipientSearchCondition(const RecipientSearch& input);
// Narrows the current table (DESTINAT) to the recipients meeting the inputs,
// replacing any earlier search, and goes to the first of them. All inputs
// blank: nothing changes and the result is false.
bool applyRecipientSearch(const RecipientSearch& input);

// ---- Texts -------------------------------------------------------------------

// The lines of the printed card: labels at the margin, values at column 20.
std::vector<GridLine> recipientCardLines(const Recipient& r, Date today);

}  // namespace drav::clients
