// The look-ups and the ticket ledger that the run screens share: a client's
// prepaid tickets taken and given back as runs are saved, edited and
// deleted; the recipients' addresses filled in and learnt from the runs;
// the courier codes of the drop-downs.
//
// Each operation opens the tables it needs in free slots under aliases of
// their own (the caller may hold the same tables open) and closes them
// before returning, on every way out; the caller's current slot, record and
// locks stay as they were.
//
// Sections: the ticket ledger; recipients; couriers.
//
// Locks. buoni takes CLIENTI's whole-table lock for the client look-up and
// gives it up with the table, then holds ABBONAM's whole-table lock from
// before it reads the first book until every changed book is written, so
// two stations saving runs of one client never take the same tickets.
// aggDest holds DESTINAT's whole-table lock from the look-up to the write,
// so a name is never filed twice. The other look-ups take no lock.
#pragma once

#include "data/access/Table.h"

#include <string>
#include <string_view>
#include <vector>

namespace drav::runs {

// ---- The ticket ledger -------------------------------------------------------

// Takes the tickets of a run from the books of its client and gives back
// those the run held before. client: the client identifier as a run stores
// it (letter case and trailing blanks do not matter; only that client is
// found, never one whose identifier merely begins with it).
//   isNew     the run held no tickets: needed tickets are taken;
//   otherwise the run held `previous` tickets (cut to the tickets used up in
//             the books, never more): they go back to the newest books
//             first, each refilled at most to its size, and then needed
//             tickets are taken from the oldest books first.
// True, with the books changed, when the client exists and the tickets left
// (plus those given back) cover needed. False, with no book changed, when
// the client is not filed, the tickets do not suffice, needed is negative,
// or a failure of the files (which the error handler has reported) cut the
// operation short. A blank client gives true and changes nothing.
bool buoni(bool isNew, std::string_view client, int needed, int previous);

// The ledger step of buoni on the ABBONAM table given (open with tag
// ABBONAM in control, its whole-table lock held by the caller): the books of
// the client code (CLIENTI.CODICE), in key order, are changed as buoni says.
// Visits only that client's books. The table's scope is left on the code.
bool ledger(data::Table& abbonam, std::string_view codice, bool isNew, int needed, int previous);

// ---- Recipients --------------------------------------------------------------

// INDIRIZZO, CITTA and TELEFONO of the filed recipient of that name (letter
// case and trailing blanks aside); the blank field value when none is filed.
std::string indDest(std::string_view name);
std::string citDest(std::string_view name);
std::string telDest(std::string_view name);
// Files a recipient learnt from a run: nothing for a blank name or a name
// already filed (letter case aside: a filed recipient is never changed by a
// run); otherwise a new recipient with the name, address, town and
// telephone, texts cut to their fields, CAP and activity empty.
void aggDest(std::string_view name, std::string_view address, std::string_view town,
             std::string_view phone);

// ---- Couriers ----------------------------------------------------------------

// The entries of a courier drop-down: an empty entry (no courier), then the
// code of every courier without trailing blanks, in code order.
std::vector<std::string> aPony();

}  // namespace drav::runs
