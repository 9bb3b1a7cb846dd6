// The prints of the runs: the list of the runs listed on the board, the
// run card and the delivery confirmation sent by fax to the requester.
#pragma once

#include "data/access/Table.h"
#include "print/GridLine.h"
#include "runs/Run.h"
#include "util/Date.h"

#include <QString>

#include <vector>

namespace drav::runs {

// STAMPA1: the runs now listed (search view included), in list order.
void stampa1(data::Table& corse);

// The lines of the printed card, always the same number of them: labels at
// the margin with values at column 20, the two notes as 12 lines each.
std::vector<print::GridLine> cardLines(const Run& run, Date today);
// STAMPA2: the card of the run through the preview.
void stampa2(const Run& run);

// The document name of the confirmation: "Fax di conferma a " and the
// requester without surrounding blanks.
QString faxDocument(const Run& run);
// "dal n/s fattorino:" line's couriers: PONY1, and "/" + PONY2 when set.
QString faxCouriers(const Run& run);
// FAX: the delivery confirmation through the preview; the images
// TESTAFAX, BUSTAFAX and FINEFAX are files of the data folder, each left
// out when it is missing.
void fax(const Run& run);

}  // namespace drav::runs
