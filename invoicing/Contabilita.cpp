/*
 * Asks for a period, works out the sums behind a working message and prints the page; a cancelled
 * question returns before anything is read.
 */
#include "invoicing/Contabilita.h"

#include "invoicing/AccountingRules.h"
#include "invoicing/InvoicePrint.h"
#include "ui/Periodo.h"
#include "util/Messages.h"

namespace drav::invoicing {
namespace {

// The working message, closed on every way out.
class WorkingMessage {
public:
    WorkingMessage() { waitMsg(QStringLiteral("Elaborazione in corso.")); }
    ~WorkingMessage() { waitClose(); }
    WorkingMessage(const WorkingMessage&) = delete;
    WorkingMessage& operator=(const WorkingMessage&) = delete;
};

}  // namespace

void contabilita() {
    const auto period = ui::periodo(QStringLiteral("Contabilità"));
    if (!period) return;
    AccountingSums sums;
    {
        // The inner scope closes the message before the print preview opens, and also when
        // accountingSums throws.
        WorkingMessage working;
        sums = accountingSums(period->first, period->second);
    }
    printAccounting(sums, period->first, period->second, Date::today());
}

}  // namespace drav::invoicing
