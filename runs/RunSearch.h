// The run search (template RICCOR) over the board's list.
#pragma once

#include "data/access/Table.h"
#include "runs/RunRules.h"

namespace drav::runs {

enum class SearchResult { Cancelled, AllListed, Applied };

// RICERCA: the search form; "&Conferma" applies the search to the CORSE
// table (a quick jump or a filtered view), "&Tutte" removes any search.
SearchResult ricerca(data::Table& corse);

}  // namespace drav::runs
