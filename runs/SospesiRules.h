// The rules of the suspended runs, callable without a window: the handle the
// screen lists them through, the mark taken off one run, and the search.
//
// The suspended runs are the keys of tag SOSPESI that begin with "S" (the
// key is "S" or " ", then DTOS(DATA) + STR(NUMERO, 3)): listing, counting
// and seeking them go through that part of the tag alone, whatever the size
// of the table.
//
// Locks. Taking the mark off holds CORSE's whole-table lock, so it never
// interleaves with a run saved on another station.
#pragma once

#include "data/access/ScopedTable.h"
#include "data/access/Table.h"
#include "data/access/ViewCondition.h"
#include "runs/RunRules.h"
#include "util/Date.h"

#include <optional>
#include <string>

namespace drav::runs {

// The key of a suspended run in tag SOSPESI.
std::string sospesiKey(Date date, int numero);

// The alias of the screen's own handle of CORSE.
inline constexpr const char* kSospesiAlias = "SOSPESI";
// On the CORSE table just opened in the current slot (under kSospesiAlias):
// the tags SOSPESI, CORSE and FUTURE, tag SOSPESI in control and limited to
// the suspended runs, on the first of them.
void listSuspended(data::Table& corse);

// Whether any run is suspended (one seek in tag SOSPESI).
bool anySuspended();

// SOSPESO of the screen: takes the mark off the current run under the
// whole-table lock and moves to the run that followed it in list order (to
// the end of the list after the last one). A run that another station
// deleted, or whose mark it took off, meanwhile is left as it is: the list
// only moves on. True when the mark was taken off.
bool takeOffSuspended(data::Table& sospesi);

// What the search form holds, as typed.
struct SospesiSearch {
    int numero = 0;
    Date data{};
    std::string ora{};  // "HH:MM", or blank, or "  :  "
    std::string cliente{}, pony{};
};

// A number with a date and no time: the list only moves to that run (or the
// next one).
bool isSospesiJump(const SospesiSearch& input);
// The inputs' condition joined with AND, kept to suspended runs; nothing
// when no input gives one (a number without a date gives none).
std::optional<data::ViewCondition> sospesiCondition(const SospesiSearch& input);
// RICERCA: the quick jump (a soft seek in list order), else the view of the
// suspended runs meeting the inputs, replacing any earlier search, on its
// first run; without a condition nothing changes.
SearchOutcome applySospesiSearch(data::Table& sospesi, const SospesiSearch& input);

}  // namespace drav::runs
