// The invoice card, the copies question and the printed invoice of the
// register, and the invoice of a sold ticket book that the program installs
// for the ticket-book screen.
#pragma once

#include "data/access/Table.h"
#include "invoicing/Invoice.h"

#include <functional>
#include <string>

namespace drav::ui {
class TDialog;
class TGet;
}  // namespace drav::ui

namespace drav::invoicing {

// A read-only client field with its pick list (the client identifiers of
// CLIENTI): the button, F4 or F12 open the list; Delete and Backspace empty
// the field. changed runs after a pick and after the field was emptied.
// required: the field must not be empty at confirm.
ui::TGet* clientLookup(ui::TDialog& form, int fieldId, int buttonId, std::string& cliente,
                       std::function<void()> changed, bool required);

// SCHEDA: the card of a new invoice (adding) or of the current one of the
// FATTURE table; saved through the rules, shown again after a refusal; with
// "&Stampa" the saved invoice is printed. True when something was saved.
bool scheda(data::Table& fatture, bool adding);

// COPIE: the number of copies (one digit, 3 at first); 0 when cancelled.
int copie();
// STAMPA2: asks the copies and prints the invoice, previewed; nothing
// without copies or without a readable configuration.
void stampa2(const Invoice& invoice);

// FATTURA: the invoice of the ticket book just sold, with CLIENTI on the
// client and ABBONAM on the book (both open under their names): issued and
// printed when the client wants invoices.
void fattura();

}  // namespace drav::invoicing
