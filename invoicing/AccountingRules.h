// The sums of the accounting summary, callable without a window: the runs
// of a period, the cash they brought, the tickets they used valued at each
// client's ticket price, and what the couriers earned on them.
#pragma once

#include "data/access/Table.h"
#include "invoicing/RecordBytes.h"
#include "util/Date.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace drav::invoicing {

struct AccountingSums {
    int64_t runs = 0;
    int64_t cashRuns = 0;
    double cashAmount = 0;
    int64_t ticketRuns = 0;
    double ticketValue = 0;
    double courierPay = 0;  // cash runs included

    double totalAmount() const { return cashAmount + ticketValue; }
    double balance() const { return totalAmount() - courierPay; }
};

// IMPORTO: the ticket price of a run's client, on the CLIENTI table the
// caller has open with tag CLIENTI: the client named by the requester, or
// by the recipient when there is no requester; 0 without a name or when no
// client has it. The table's current record stays. Prices already asked
// for are kept in the cache, so a period of many runs seeks each client
// once.
class TicketPrices {
public:
    explicit TicketPrices(data::Table& clienti) : m_clienti(clienti) {}
    double importo(std::string_view requester, std::string_view recipient);

private:
    data::Table& m_clienti;
    SumsByBytes m_cache;  // by the name as the run holds it
};

// The sums over the live runs (with a number) dated from..to, both bounds
// inclusive, an empty date leaving its side open. CLIENTI and CORSE are
// opened and closed here.
AccountingSums accountingSums(Date from, Date to);

// DAL_AL: the period text: "" for no bounds, "- Dal d in poi", "- Fino al
// d", "- Dal d al d", dates as dd/mm/yy.
std::string dalAl(Date from, Date to);

}  // namespace drav::invoicing
