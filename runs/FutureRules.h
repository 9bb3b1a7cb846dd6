// The rules of the scheduled runs, callable without a window: a scheduled
// run saved from its card, the recurring generator, the search of the
// scheduled runs, and the activation that turns today's scheduled runs into
// live runs of the board.
//
// A scheduled run is a CORSE record without a number (NUMERO 0), listed by
// tag FUTURE (date, then time). It carries the date, time, requester,
// sender, recipient, tickets and cash of a run; no courier, ticket number
// or suspended mark, and its tickets are not taken before its day.
//
// Tables. The functions that take a CORSE table expect it opened shared
// with the tags CORSE, FUTURE and SOSPESI, so that every tag follows the
// writes; they leave the caller's slot current.
//
// Locks. The activation holds CORSE's whole-table lock from the day's next
// number to the last run it numbers, so two stations opening the board at
// once activate each run once, numbered after the day's highest; the ticket
// ledger locks CLIENTI and ABBONAM inside it; the recipients are filed after
// CORSE is unlocked, as the run card files them. The card appends, or edits
// under the record lock; the generator appends every run under the
// whole-table lock that the append takes and releases it at the end.
#pragma once

#include "data/access/Table.h"
#include "data/access/ViewCondition.h"
#include "runs/Run.h"
#include "util/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace drav::runs {

// ---- The card ---------------------------------------------------------------

// A new scheduled run: no date, no time, every text blank, nothing ticked.
Run blankFuture();

enum class FutureSaveOutcome {
    Saved,
    DiskFull,   // "Spazio sul disco insufficiente." was shown: the card opens again
    Activated,  // the run became live meanwhile: "La corsa è già stata attivata." was shown
};

// Saves a confirmed card: the date, time, requester, sender, recipient,
// notes, tickets and cash of the card; the number stays 0, nothing else is
// written, no ticket is taken and no recipient filed. editing: the record
// number of the scheduled run edited; absent for a new one. An edited run
// that another station deleted meanwhile comes back; one that was activated
// meanwhile (it has a number now, and its tickets are taken) is left as it
// is. The table stands on the saved run afterwards.
FutureSaveOutcome saveFuture(data::Table& corse, const Run& card, std::optional<uint32_t> editing);

// The card's date rule: not empty and not before today.
bool validFutureDate(Date date, Date today);

// ---- The recurring generator -----------------------------------------------

enum class Cadence { Giornaliera, Settimanale, Mensile };

// The days on which the generator books a run, from first to last: one day,
// seven days or one calendar month apart, Saturdays and Sundays left out. A
// monthly cadence keeps the first date's day number; in a month that has no
// such day (the 29th to the 31st) the run goes to the month's last day, and
// the months after keep the first day number again.
std::vector<Date> generaDates(Date first, Date last, Cadence cadence);

// GENERA: appends one scheduled run per day of generaDates, each a copy of
// the model with that date. Nothing is written for a period without working
// days. The number of runs written; nothing when the disk is full (the
// message was shown and nothing was written).
std::optional<int> genera(data::Table& corse, const Run& model, Date first, Date last,
                          Cadence cadence);

// ---- Search -----------------------------------------------------------------

// What the search form holds, as typed (table bytes, any padding).
struct FutureSearch {
    Date data{};
    std::string ora{};  // "HH:MM", or blank, or "  :  "
    std::string cliente{}, mittente{}, destinat{};
};

// The inputs' condition joined with AND, kept to scheduled runs; nothing
// when no input gives a condition.
std::optional<data::ViewCondition> futureCondition(const FutureSearch& input);
// RICERCA over the table in tag FUTURE: the view of the scheduled runs that
// meet the inputs, replacing any earlier search, on its first run. False,
// with nothing changed, when no input gives a condition.
bool applyFutureSearch(data::Table& corse, const FutureSearch& input);

// ---- Activation ----------------------------------------------------------------

// ATTUALIZZA for that day, through a handle of its own on CORSE: under the
// whole-table lock, the day's scheduled runs in the order they were entered
// get the next numbers of the day (999 at most), each once its requester's
// tickets are taken (a cash run takes none), with the suspended rule of a
// new run. A run whose tickets cannot be taken (too few, or a requester who
// is not a filed client) stays scheduled, silently, and is tried again at
// the next activation. The recipients of the runs activated are filed
// afterwards. True when the day had a scheduled run, activated or not.
// Steps grow with the day's scheduled runs, not with the table.
bool activate(Date day);

}  // namespace drav::runs
