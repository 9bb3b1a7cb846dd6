#include "invoicing/AccountingRules.h"

#include "clients/Client.h"
#include "data/access/KeySearch.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableErrors.h"

#include <memory>

namespace drav::invoicing {

double TicketPrices::importo(std::string_view requester, std::string_view recipient) {
    std::string_view name = clients::isBlank(requester) ? recipient : requester;
    if (clients::isBlank(name)) return 0;
    const std::string key = data::keyCapitals(clients::padTo(name, 35));
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    const uint32_t was = m_clienti.recno();
    const double price = m_clienti.seek(Value(key)) ? m_clienti.number("COSTOCLIE") : 0;
    m_clienti.goTo(was);
    m_cache.emplace(key, price);
    return price;
}

namespace {

// The positions of the fields the sums read.
struct RunFields {
    int numero, data, cliente, destinat, buoni, importo1, importo2, contanti, impcont;
};

double numberAt(const data::RecordContext& r, int pos) {
    const Value v = r.fieldValue(pos);
    return isNumber(v) ? std::get<double>(v) : 0;
}

}  // namespace

AccountingSums accountingSums(Date from, Date to) {
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    TicketPrices prices(*clienti);
    data::ScopedTable corse("CORSE", data::getNewAlias());
    const data::Table& c = *corse;
    const RunFields f{c.needField("NUMERO"),   c.needField("DATA"),     c.needField("CLIENTE"),
                      c.needField("DESTINAT"), c.needField("BUONI"),    c.needField("IMPORTO1"),
                      c.needField("IMPORTO2"), c.needField("CONTANTI"), c.needField("IMPCONT")};
    // One pass over the whole table in large blocks: cheaper than the
    // random reads of an index walk once a period holds more than a few
    // days of runs, and the same for every period.
    AccountingSums s;
    std::unique_ptr<data::RecordScan> scan = corse->file().scan();
    corse->check(scan->forEach([&](const data::RecordContext& r) {
        if (r.deleted() || numberAt(r, f.numero) == 0) return data::Status::ok();
        const Value dv = r.fieldValue(f.data);
        const Date d = isDate(dv) ? std::get<Date>(dv) : Date();
        if ((!from.isEmpty() && d < from) || (!to.isEmpty() && d > to)) return data::Status::ok();
        const double buoni = numberAt(r, f.buoni);
        const Value cash = r.fieldValue(f.contanti);
        ++s.runs;
        if (isLogical(cash) && std::get<bool>(cash)) {
            ++s.cashRuns;
            s.cashAmount += numberAt(r, f.impcont);
        } else {
            ++s.ticketRuns;
            s.ticketValue +=
                buoni * prices.importo(r.fieldBytes(f.cliente), r.fieldBytes(f.destinat));
        }
        s.courierPay += buoni * (numberAt(r, f.importo1) + numberAt(r, f.importo2));
        return data::Status::ok();
    }),
                 data::TableOp::Read);
    return s;
}

std::string dalAl(Date from, Date to) {
    if (from.isEmpty() && to.isEmpty()) return {};
    if (to.isEmpty()) return "- Dal " + from.toText(DateFormat::TwoDigitYear) + " in poi";
    if (from.isEmpty()) return "- Fino al " + to.toText(DateFormat::TwoDigitYear);
    return "- Dal " + from.toText(DateFormat::TwoDigitYear) + " al " +
           to.toText(DateFormat::TwoDigitYear);
}

}  // namespace drav::invoicing
