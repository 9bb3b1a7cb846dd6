// drav-admin demo: a data folder filled with an invented dispatch office, so
// that a newcomer sees the program at work on its first start.
//
// The office is made up (names, streets, towns, numbers) and always the
// same for the same clock: the choices come from a fixed seed, and the
// dates and times are laid out around the clock's now. It holds about forty
// clients with their activities and ticket books, thirty recipients, eight
// couriers with their advances, sixty days of past runs, today's runs in
// every state the board shows (some of them late enough to turn both lamps
// red), scheduled runs for the coming days, and the invoices of the ticket
// books sold, one of them overdue.
//
// Every record goes through the business rules of the screens (client,
// recipient, courier and advance saves, the ticket-book sale with its
// invoice, the run save with its ticket ledger, the delivered mark, the
// scheduled-run card and generator, the paid mark), with the clock moved to
// the moment each thing happened, so the folder holds exactly what a
// station would have written.
#pragma once

#include <QDateTime>

#include <string>

namespace drav::admin {

enum class DemoResult {
    Made,
    NotEmpty,  // the folder already holds tables: nothing was written
    Failed,    // the folder could not be made or written (the reason was written)
};

// Fills the folder (made when missing) with the office as of now. The
// clock is fixed at now when the result comes back.
DemoResult makeDemoOffice(const std::string& dir, const QDateTime& now);

}  // namespace drav::admin
