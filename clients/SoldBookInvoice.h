// The invoice of a sold ticket book. Selling a book that is not a gift
// issues its invoice, but the invoice register lives above the client
// screens: the program installs the invoicing operation here at start, and
// the ticket-book screen calls it after saving a new paid book. Until one is
// installed (the tests of the client screens, the tools) nothing happens.
#pragma once

#include <functional>

namespace drav::clients {

// Called with CLIENTI on the client and ABBONAM on the new book, both open
// in the caller's slots; it issues and prints the book's invoice when the
// client wants invoices.
using SoldBookInvoice = std::function<void()>;

// Installs the operation (an empty function removes it).
void setSoldBookInvoice(SoldBookInvoice invoice);
// Runs the installed operation, if any.
void invoiceSoldBook();

}  // namespace drav::clients
