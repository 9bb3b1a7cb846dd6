#include "invoicing/AccountingRules.h"

#include "clients/Client.h"
#include "data/access/KeySearch.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableErrors.h"
#include "invoicing/RecordBytes.h"

#include <memory>

namespace drav::invoicing {

double TicketPrices::importo(std::string_view requester, std::string_view recipient) {
    std::string_view name = clients::isBlank(requester) ? recipient : requester;
    if (clients::isBlank(name)) return 0;
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    const std::string key = data::keyCapitals(clients::padTo(name, 35));
    const uint32_t was = m_clienti.recno();
    const double price = m_clienti.seek(Value(key)) ? m_clienti.number("COSTOCLIE") : 0;
    m_clienti.goTo(was);
    m_cache.emplace(std::string(name), price);
    return price;
}

namespace {

// The positions of the fields the sums read.
struct RunFields {
    int numero, data, cliente, destinat, buoni, importo1, importo2, contanti, impcont;
};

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
    // The stored date bytes ("YYYYMMDD", blanks for none) compare as the
    // dates do.
    const std::string low = from.isEmpty() ? std::string() : from.dtos();
    const std::string high = to.isEmpty() ? std::string() : to.dtos();
    // One pass over the whole table in large blocks, reading the bytes of
    // the fields: the same cost for every period, and cheaper than the
    // random reads of an index walk once a period holds more than a few
    // weeks of runs.
    AccountingSums s;
    std::unique_ptr<data::RecordScan> scan = corse->file().scan();
    corse->check(scan->forEach([&](const data::RecordContext& r) {
        if (r.deleted()) return data::Status::ok();
        const std::string_view date = r.fieldBytes(f.data);
        if ((!low.empty() && date < low) || (!high.empty() && date > high))
            return data::Status::ok();
        if (numberOf(r.fieldBytes(f.numero)) == 0) return data::Status::ok();
        const double buoni = numberOf(r.fieldBytes(f.buoni));
        ++s.runs;
        if (logicalOf(r.fieldBytes(f.contanti))) {
            ++s.cashRuns;
            s.cashAmount += numberOf(r.fieldBytes(f.impcont));
        } else {
            ++s.ticketRuns;
            if (buoni != 0)
                s.ticketValue +=
                    buoni * prices.importo(r.fieldBytes(f.cliente), r.fieldBytes(f.destinat));
        }
        s.courierPay +=
            buoni * (numberOf(r.fieldBytes(f.importo1)) + numberOf(r.fieldBytes(f.importo2)));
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
