// The dialog templates of the invoice register: the list (FATTURE), the
// invoice card (FATTURA), the search (RFATTURE) and the copies question
// (COPIE).
#pragma once

namespace drav::invoicing {

// Registers the four templates (again: registering replaces).
void registerInvoiceTemplates();

}  // namespace drav::invoicing
