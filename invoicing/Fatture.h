// The invoice register: the list of the invoices in order of entry with
// their totals and paid marks, the card, the delete of the last invoice, the
// search, the prints and the summary of what is still to be invoiced. The
// same screen, narrowed to the unpaid invoices already due, is the overdue
// reminder of the start-up.
#pragma once

class QWidget;

namespace drav::invoicing {

// FATTURE: the register with every invoice, at the last one.
void fatture();
// FATTURE in its overdue mode: once the main window is the active window,
// the unpaid invoices whose due date has come, when there is any; nothing
// is shown otherwise.
void fattureScadute(QWidget* mainWindow);

}  // namespace drav::invoicing
