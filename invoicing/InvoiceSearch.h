// The search of the register (template RFATTURE).
#pragma once

#include "data/access/Table.h"

namespace drav::invoicing {

enum class SearchResult {
    Cancelled,  // "&Annulla": nothing changed
    AllListed,  // "&Tutte": any search removed
    Searched,   // the list narrowed to the invoices found
    Unchanged,  // confirmed without an input: an earlier search stays
};

// RICERCA over the FATTURE table of the register.
SearchResult ricerca(data::Table& fatture);

}  // namespace drav::invoicing
