// The printed invoice and the one-page accounting summary, on the page grid.
#pragma once

#include "invoicing/AccountingRules.h"
#include "invoicing/Invoice.h"
#include "util/Letterhead.h"

#include <QString>

namespace drav::print {
class TPrinter;
}

namespace drav::invoicing {

// The settings the printed invoice reads, each time it is printed.
struct InvoiceSettings {
    double vatRate = 0;  // CFG_IVA
    int skip = 0;        // CFG_SFATT: empty lines between the letterhead and the body
    Letterhead letterhead;
};
// Read from the configuration now; nothing when the VAT rate cannot be
// read (the invoice is then not printed).
std::optional<InvoiceSettings> invoiceSettings();

// Lays out one page per copy on the printer: the letterhead, the client,
// the ten lines and the totals worked out on the page from the rate.
void printInvoicePages(print::TPrinter& printer, const Invoice& invoice, int copies,
                       const InvoiceSettings& settings);
// STAMPA2 without its question: the invoice in copies pages, previewed.
void printInvoice(const Invoice& invoice, int copies, const InvoiceSettings& settings);

// The accounting summary's page, previewed.
void printAccounting(const AccountingSums& sums, Date from, Date to, Date today);

}  // namespace drav::invoicing
