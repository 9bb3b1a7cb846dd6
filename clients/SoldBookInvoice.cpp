/*
 * Keeps one process-wide invoicing operation in a function-local static, replaced by
 * setSoldBookInvoice and run by invoiceSoldBook only when non-empty.
 */
#include "clients/SoldBookInvoice.h"

#include <utility>

namespace drav::clients {
namespace {

SoldBookInvoice& installed() {
    static SoldBookInvoice invoice;
    return invoice;
}

}  // namespace

void setSoldBookInvoice(SoldBookInvoice invoice) {
    installed() = std::move(invoice);
}

void invoiceSoldBook() {
    if (installed()) installed()();
}

}  // namespace drav::clients
