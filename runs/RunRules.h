// The business rules of the runs, callable without a window: numbering a
// run within its day, the courier's rate, saving a card, deleting a run,
// the delivered mark, the suspended rule and warning, the alarm checks of
// the board and the search conditions. The screens (RunCard.cpp,
// RunsBoard.cpp, RunSearch.cpp) bind forms to these functions.
//
// Sections: numbering; pricing; save; delete; delivered mark; suspended
// runs; alarms; search.
//
// Tables. The functions that take a CORSE table expect it opened shared
// with the tags CORSE, FUTURE and SOSPESI (so that every tag follows the
// writes), in any slot, under any controlling order or search view; they
// leave the caller's slot current. The look-ups open their own handles.
//
// Locks. A save holds CORSE's whole-table lock from the number check to the
// commit, so that the number, the tickets and the write are one step for
// every other station; the ticket ledger locks CLIENTI and ABBONAM inside
// it; the recipient is filed after CORSE is unlocked. A delete holds the
// same lock from the re-reading of the run to the deleted mark, so that two
// stations deleting the same run give its tickets back once. The delivered
// mark takes the record lock. Every lock is released on every way out.
#pragma once

#include "data/access/Table.h"
#include "data/access/ViewCondition.h"
#include "runs/Run.h"
#include "util/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace drav::runs {

// ---- Numbering ------------------------------------------------------------

// The key of tag CORSE: DTOS(date) + STR(number, 3).
std::string runKey(Date date, int numero);
// PRONUM: the number after the highest live run of the date (999 at
// most), 1 for a date without live runs. The record and the controlling
// order stay as they were.
int proNum(data::Table& corse, Date date);
// DUP: whether a live run of that date has that number. The record and the
// controlling order stay as they were.
bool dup(data::Table& corse, int numero, Date date);

// ---- Pricing --------------------------------------------------------------

// PREZZO: a courier's rate per ticket. The client priced is the requester,
// else the recipient; its COSTOPONY, unless the client is not FISSO and the
// courier has a rate of his own (not zero). 0 when nobody is to be priced.
double prezzo(std::string_view requester, std::string_view recipient, std::string_view courier);
// CALC: the two courier amounts of a card from its couriers (nothing for a
// cash run, whose amounts are typed by hand). Two couriers share the first
// courier's rate in two halves.
void calc(Run& card);

// ---- Save -----------------------------------------------------------------

enum class SaveOutcome {
    Saved,
    DiskFull,   // "Spazio sul disco insufficiente." was shown
    Duplicate,  // "Corsa già presente." was shown
    NoTickets,  // "Buoni insufficienti." was shown
};

// The suspended state written with a run: stored is the record's state
// before the write (false for a new run), box the card's check box. A change
// of the box wins; otherwise a run is suspended when it is new or the box
// is ticked, it is not a cash run and its requester is neither its sender
// nor its recipient (compared exactly, trailing blanks aside).
bool suspendedOnWrite(const Run& card, bool isNew, bool stored);

// Saves a confirmed card into the CORSE table. editing: the record number
// of the run being edited; absent for a new run. A new run keeps its number
// when it is free on its date, else takes the next one; an edited run whose
// number or date changed onto a live run is refused. The requester's
// tickets are adjusted unless it is a cash run. An edited run that another
// station deleted meanwhile comes back with the save: its tickets were
// given back by the delete, so they are taken again as for a new run.
// After the commit the recipient is filed when he is new. On a refusal
// nothing is written and the ticket books are unchanged. Afterwards the
// table stands on the saved run (on the edited one after a refusal).
SaveOutcome saveRun(data::Table& corse, const Run& card, std::optional<uint32_t> editing);

// ---- Delete ---------------------------------------------------------------

// Deletes the current run (asked before by the screen) and moves to the
// next one. A ticket run gives its tickets back first; when they cannot go
// back (the requester is no longer a client) nothing is deleted. A run
// another station deleted meanwhile is left alone. True when deleted.
bool deleteRun(data::Table& corse);

// ---- Delivered mark -------------------------------------------------------

// Flips CONSEGNATA of the current run under its record lock. An unassigned
// run that is not delivered, or a run another station deleted meanwhile,
// stays as it is: nothing, and no result. Otherwise the new state.
std::optional<bool> flipDelivered(data::Table& corse);

// ---- Suspended runs -------------------------------------------------------

// Whether a suspended run has that requester (padded to 35, compared
// exactly), through a handle of its own on tag SOSPESI.
bool hasSuspended(std::string_view cliente);
// SOSPESO: "Il cliente ha dei buoni in sospeso." when hasSuspended.
void sospeso(std::string_view cliente);

// ---- Alarms ---------------------------------------------------------------

// NONASS and NONCONS for the current record: a run of today, unassigned
// (undelivered) at least 40 (90) minutes after its time. now: the clock
// in minutes since midnight.
bool nonAss(const data::Table& corse, Date today, int now);
bool nonCons(const data::Table& corse, Date today, int now);
// The same on a run's fields.
bool nonAss(Date data, std::string_view pony1, std::string_view ora, Date today, int now);
bool nonCons(Date data, bool consegnata, std::string_view ora, Date today, int now);

struct Lamps {
    bool nonAssegnate = false;   // some run of today waits for a courier
    bool nonConsegnate = false;  // some run of today waits for its delivery

    bool operator==(const Lamps&) const = default;
};
// The two lamps of the board, read through a handle of its own on tag
// CORSE limited to today's runs: the steps grow with today's runs only.
// The caller's slot stays current.
Lamps allarmi(Date today, int now);

// ---- Search ---------------------------------------------------------------

// What the search form holds, as typed (table bytes, any padding).
struct RunSearch {
    int numero = 0;
    Date data{};
    std::string ora{};  // "HH:MM", or blank, or "  :  "
    std::string cliente{}, mittente{}, destinat{}, pony{}, numbuono{};
};

// A number with a date and no time: the list only moves to that run (or the
// next one).
bool isQuickJump(const RunSearch& input);
// The condition of the inputs joined with AND, always limited to live runs;
// nothing when no input gives a condition. Texts are trimmed, turned to
// capitals and sought in the field turned to capitals; the date and the
// time must be equal; the courier is sought in both couriers.
std::optional<data::ViewCondition> searchCondition(const RunSearch& input);

enum class SearchOutcome { Unchanged, Jumped, Filtered };
// RICERCA on the CORSE table: the quick jump (a soft seek on the list's
// order), else the view of the runs meeting the inputs, replacing any
// earlier search, on its first run; no condition: nothing changes.
SearchOutcome applySearch(data::Table& corse, const RunSearch& input);

}  // namespace drav::runs
