// The two column lists of the register: the invoices listed (STAMPA1) and
// the summary of what is still to be invoiced (DAFATT).
#pragma once

#include "data/access/Table.h"

namespace drav::invoicing {

// STAMPA1: the invoices now listed in the FATTURE table (its order and
// search), with their totals and the grand total, previewed.
void stampa1(data::Table& fatture);
// DAFATT: per client, the ticket books, the cash runs, what was invoiced and
// what is left to invoice, previewed.
void daFatt();

}  // namespace drav::invoicing
