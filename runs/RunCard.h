// The run card (template CORSA): adding or editing one run, with its
// look-ups, its courier amounts and the save's questions and prints.
#pragma once

#include "data/access/Table.h"
#include "runs/Run.h"

#include <string>

namespace drav::runs {

// A new card: the next number of today, today, the time now, every text
// blank, amounts zero, nothing ticked.
Run newCard(data::Table& corse);

// SCHEDA: edits the current run of the CORSE table (adding: a new one) and
// saves it when confirmed; "&Stampa" saves and then prints the card; a
// saved cash run with a courier asks whether to charge him the cash.
// Editing without a current run opens nothing. True when a run was saved;
// the table then stands on it.
bool scheda(data::Table& corse, bool adding);

// The card on its own: shows the values, returns 1 when confirmed with
// "&Conferma", 3 with "&Stampa", 0 when cancelled. stored: the run as it was
// before the card (its notes tell whether the card changed). reopened: the
// values are what the user typed before a refused save.
int runCard(Run& values, const Run& stored, bool adding, bool reopened);

// NOTE: the notes form; the edited text when confirmed, the text unchanged
// otherwise.
std::string note(bool sender, const std::string& text);

}  // namespace drav::runs
