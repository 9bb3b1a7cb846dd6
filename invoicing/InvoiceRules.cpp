// Sections: helpers; settings; numbering and date order; totals and due
// date; clients; save; paid mark and delete; search; sold ticket book; to
// be invoiced.
#include "invoicing/InvoiceRules.h"

#include "clients/DiskCheck.h"
#include "data/access/KeySearch.h"
#include "data/access/LockRelease.h"
#include "data/access/PositionKeeper.h"
#include "data/access/ScopedTable.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/RecordBytes.h"
#include "util/Calendar.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/NumFormat.h"
#include "util/Settings.h"

#include <cctype>
#include <cmath>
#include <memory>

namespace drav::invoicing {

using clients::isBlank;
using clients::padTo;
using clients::trimBoth;

namespace {

// ---- Helpers ---------------------------------------------------------------

// The identifier as the look-ups compare it: capitals, trailing blanks off.
std::string identifierKey(std::string_view cliente) {
    // Trailing blanks come off before the capitals, so "Rossi   " and "ROSSI" give the same key.
    return data::keyCapitals(clients::trimRight(cliente));
}

// In record-number order, from the current record, the nearest invoice in
// the direction (-1 back, +1 forward) that has a date: a blank record left
// by a save cut short is no invoice. False when there is none.
bool stepToDated(data::Table& t, int direction) {
    // The first skip comes before any test, so the starting record itself is never returned.
    // Running off either end stops the search.
    for (;;) {
        t.skip(direction);
        if (direction < 0 ? t.bof() : t.eof()) return false;
        if (!t.date("DATA").isEmpty()) return true;
    }
}

}  // namespace

// ---- Settings ----------------------------------------------------------------

std::optional<double> cfgNumber(std::string_view key, const std::string& file) {
    // Returns nothing when the setting is missing or is not a number.
    const std::optional<Value> v = readSetting(key, file);
    if (!v || !isNumber(*v)) return std::nullopt;
    return std::get<double>(*v);
}

// ---- Numbering and date order ------------------------------------------------

double proNum(data::Table& t, Date date) {
    // PositionKeeper puts the position and order back on return. The search starts from the
    // current record, so the caller must stand after the last invoice, as a freshly appended
    // record does. Example: the previous dated invoice is 41 of the same year, giving 42. If it
    // belongs to another year, the result is 1. With no dated invoice, the result is CFG_NFATT or
    // 1.
    data::PositionKeeper keep(t);
    t.setOrder(0);
    if (!stepToDated(t, -1)) return cfgNumber("CFG_NFATT").value_or(1);
    if (t.date("DATA").year() != date.year()) return 1;
    return t.number("NUMERO") + 1;
}

// A bound with no neighbour stays equal to date, so that side always passes. Example: neighbours
// dated on the 10th and the 15th accept the 12th but refuse the 16th.
bool data2(data::Table& t, Date date, std::optional<uint32_t> editing) {
    data::PositionKeeper keep(t);
    t.setOrder(0);
    Date lower = date, upper = date;
    if (!editing) {
        // Standing past the last record lets the backward step reach the last record itself. A new
        // invoice gets only a lower bound.
        t.goTo(t.lastRec() + 1);
        if (stepToDated(t, -1)) lower = t.date("DATA");
    } else {
        t.goTo(*editing);
        if (stepToDated(t, -1)) lower = t.date("DATA");
        // The backward search moved the record pointer, so the edited record is selected again
        // before searching forward.
        t.goTo(*editing);
        if (stepToDated(t, 1)) upper = t.date("DATA");
    }
    return lower <= date && date <= upper;
}

// ---- Totals and due date -----------------------------------------------------

double taxable(const Invoice& f) {
    double sum = 0;
    // The sum covers every line. A line with a zero quantity or a zero price adds nothing.
    for (const InvoiceLine& l : f.lines) sum += l.quant * l.impor;
    return sum;
}

double vat(const Invoice& f, double rate) {
    double sum = 0;
    for (const InvoiceLine& l : f.lines)
        if (l.descr.find('#') == std::string::npos) sum += l.quant * l.impor * rate / 100;
    return sum;
}

double totale(const Invoice& f, double rate) {
    return taxable(f) + vat(f, rate);
}

// The sum is read straight from the record by position. It expects QUANT01 to be followed by a
// description field and a price field, with each of the kLines lines taking three fields in that
// order. It must agree with taxable() and vat().
double totale(const data::Table& t, double rate) {
    const int first = t.needField("QUANT01");
    double taxable = 0, vat = 0;
    for (int n = 0; n < kLines; ++n) {
        const double amount = t.number(first + 3 * n) * t.number(first + 3 * n + 2);
        taxable += amount;
        if (t.text(first + 3 * n + 1).find('#') == std::string::npos) vat += amount * rate / 100;
    }
    return taxable + vat;
}

std::optional<double> vatRate() {
    return cfgNumber("CFG_IVA");
}

double totale(const Invoice& f) {
    const std::optional<double> rate = vatRate();
    // Returns 0, not nothing, when the rate cannot be read.
    return rate ? totale(f, *rate) : 0;
}

std::string printedDescription(std::string_view descr) {
    std::string out;
    for (char c : descr)
        if (c != '#') out += c;
    return out;
}

Date scadenza(Date data, std::string_view pagamento) {
    // The digits after the leading blanks are the number of days; if there are no digits, the due
    // date is the invoice date. When the terms are all blanks, i is npos and the loop does not
    // run. The cap keeps a long digit run from overflowing.
    size_t i = pagamento.find_first_not_of(' ');
    long days = 0;
    for (; i < pagamento.size() && std::isdigit(static_cast<unsigned char>(pagamento[i])); ++i)
        days = std::min(days * 10 + (pagamento[i] - '0'), 100000L);
    Date due = data.addDays(static_cast<int>(days));
    const std::string terms = clients::trimRight(pagamento);
    // Terms ending in "FM", in any case, move the due date to the last day of its month. Example:
    // 30 days that land on the 14th move to that month's last day.
    if (terms.size() >= 2 &&
        std::toupper(static_cast<unsigned char>(terms[terms.size() - 2])) == 'F' &&
        std::toupper(static_cast<unsigned char>(terms.back())) == 'M' && !due.isEmpty())
        due = Date::fromYmd(due.year(), due.month(), mDays(due));
    return due;
}

// ---- Clients -----------------------------------------------------------------

std::optional<clients::Client> findClient(std::string_view cliente) {
    // A blank identifier is not looked up. The table is opened under a fresh alias and closed when
    // this function returns. The key is padded to 35 and put in capitals, as the index holds it.
    if (isBlank(cliente)) return std::nullopt;
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    if (!clienti->seek(Value(data::keyCapitals(padTo(cliente, 35))))) return std::nullopt;
    return clients::readClient(*clienti);
}

std::string pagamento(std::string_view cliente) {
    const std::optional<clients::Client> c = findClient(cliente);
    // When the client is unknown, the terms are 25 blanks.
    return c ? c->pagamento : padTo("", 25);
}

void copyClient(Invoice& f, const std::optional<clients::Client>& c) {
    // An unknown client copies newClient's blank fields, so details from an earlier client do not
    // stay on the invoice.
    const clients::Client blank = clients::newClient();
    const clients::Client& from = c ? *c : blank;
    f.ragsoc = from.ragsoc;
    f.indirizzo = from.indirizzo;
    f.cap = from.cap;
    f.citta = from.citta;
    f.provincia = from.provincia;
    f.telefono = from.telefono;
    f.fatturaz = from.fatturaz;
    // The tax code stands in when the VAT number is blank.
    f.partiva = padTo(isBlank(from.partiva) ? from.codfisc : from.partiva, 16);
}

// ---- Save --------------------------------------------------------------------

namespace {
// A hook held in a static, set only through TEST_setAfterAppend. It runs between numbering and
// writing a new record.
std::function<void()>& afterAppend() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void TEST_setAfterAppend(std::function<void()> hook) {
    afterAppend() = std::move(hook);
}

// Returns 101 for a blank client and 103 for a missing or future date; the client check comes
// first.
std::optional<int> invalidField(const Invoice& card, Date today) {
    if (isBlank(card.cliente)) return 101;
    if (card.data.isEmpty() || card.data > today) return 103;
    return std::nullopt;
}

SaveOutcome saveInvoice(data::Table& t, const Invoice& card, std::optional<uint32_t> editing) {
    // On a full disk, nothing is locked or written, and an edited invoice stays current.
    if (clients::diskFullFor(t)) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    // The copies are taken before the register is locked: the client look-up
    // needs no lock of FATTURE.
    Invoice f = card;
    copyClient(f, findClient(card.cliente));

    // The slot selection and the release of the lock last until the function returns, whichever
    // way it leaves.
    data::SlotSelection selected(t.slot());
    data::dbLock(t, false);
    data::LockRelease release(t);
    // The date order is checked after the lock is taken, so it sees the register as it is when the
    // record is written.
    if (!data2(t, card.data, editing)) {
        if (editing) t.goTo(*editing);
        t.unlock();
        msgInfo(QStringLiteral("Data fuori sequenza."));
        return SaveOutcome::OutOfSequence;
    }
    if (editing) {
        t.goTo(*editing);
        data::dbLock(t, true);
        // A record another station deleted while the card was open comes
        // back with what the user has just confirmed; its number and paid
        // mark stay.
        t.recall();
        // The stored paid mark overrides whatever the card carried.
        f.saldata = t.logical("SALDATA");
    } else {
        // The appended record becomes current, so proNum steps back from it to the last invoice.
        data::dbApp();
        t.put("NUMERO", proNum(t, card.data));
        if (afterAppend()) afterAppend()();
        f.saldata = false;
    }
    writeInvoice(t, f);
    t.commit();
    return SaveOutcome::Saved;
}

// ---- Paid mark and delete ----------------------------------------------------

void flipPaid(data::Table& t) {
    // Does nothing past the end. A deleted record is brought back before its mark is flipped.
    if (t.eof()) return;
    data::SlotSelection selected(t.slot());
    data::dbLock(t, true);
    data::LockRelease release(t);
    t.recall();
    t.put("SALDATA", !t.logical("SALDATA"));
    t.commit();
}

// Compares the current record with the last one in record-number order, then restores the
// position.
bool isLastInvoice(data::Table& t) {
    if (t.eof()) return false;
    const uint32_t current = t.recno();
    data::PositionKeeper keep(t);
    t.setOrder(0);
    t.goBottom();
    return t.recno() == current;
}

// ---- Search ------------------------------------------------------------------

namespace {

// The positions of the fields a search reads, found on the first record a
// view looks at.
struct SearchFields {
    // A -1 means the positions have not been read yet.
    int numero = -1, data = -1, pagamento = -1, saldata = -1, cliente = -1;
};

const SearchFields& fieldsOf(const std::shared_ptr<SearchFields>& cache,
                             const data::RecordContext& r) {
    // The shared cache is filled on the first record any copy of the condition sees. Every later
    // record is read with those positions, so all records must have the same layout.
    if (cache->numero < 0) {
        cache->numero = r.fieldIndex("NUMERO");
        cache->data = r.fieldIndex("DATA");
        cache->pagamento = r.fieldIndex("PAGAMENTO");
        cache->saldata = r.fieldIndex("SALDATA");
        cache->cliente = r.fieldIndex("CLIENTE");
    }
    return *cache;
}

template <class T>
T valueOf(const data::RecordContext& r, int pos) {
    // A field missing or of another type reads as T's default: 0, an empty date or an empty
    // string.
    const Value v = r.fieldValue(pos);
    const T* p = std::get_if<T>(&v);
    return p ? *p : T{};
}

}  // namespace

std::optional<data::ViewCondition> searchCondition(const SearchInput& in, Date today) {
    const bool byNumber = in.numero != 0;
    const bool byClient = !isBlank(in.cliente);
    const bool byDate = in.scadenze || !in.dal.isEmpty() || !in.al.isEmpty();
    // With no criterion at all, there is no condition, and the caller shows everything.
    if (!byNumber && !byClient && !byDate) return std::nullopt;

    Date from = in.dal, to = in.al;
    // Asking for due dates with no bounds gives everything due up to today.
    if (in.scadenze && from.isEmpty() && to.isEmpty()) to = today;
    const std::string client = identifierKey(in.cliente);
    auto cache = std::make_shared<SearchFields>();
    // Everything is captured by value, so the condition outlives the input and may be copied
    // freely.
    return data::ViewCondition([=, input = in](const data::RecordContext& r) {
        const SearchFields& f = fieldsOf(cache, r);
        if (byNumber && valueOf<double>(r, f.numero) != input.numero) return false;
        if (byDate) {
            const Date data = valueOf<Date>(r, f.data);
            Date when = data;
            if (input.scadenze) {
                // In due-date mode, paid invoices never match, and the bounds apply to the due
                // date instead of the invoice date.
                if (valueOf<bool>(r, f.saldata)) return false;
                when = scadenza(data, valueOf<std::string>(r, f.pagamento));
            }
            if (!from.isEmpty() && when < from) return false;
            if (!to.isEmpty() && when > to) return false;
        }
        // The client is compared by key, so case and trailing blanks do not matter.
        if (byClient && identifierKey(valueOf<std::string>(r, f.cliente)) != client) return false;
        return true;
    });
}

data::ViewCondition overdueCondition(Date today) {
    SearchInput in;
    in.scadenze = true;
    // The dereference is sound because scadenze set to true always makes byDate true.
    return *searchCondition(in, today);
}

// ---- Sold ticket book ----------------------------------------------------------

Invoice bookInvoice(const clients::Client& client, const SoldBook& book, Date today) {
    Invoice f = newInvoice(today);
    f.cliente = client.cliente;
    copyClient(f, client);
    f.pagamento = client.pagamento;
    // The first line bills the number of tickets at the client's price. The second line is a
    // description only, written when both ends of the ticket range are given.
    f.lines[0].quant = book.tagliandi;
    f.lines[0].descr =
        padTo("Abbonamento da n\xB0 " + trimBoth(nstr(book.tagliandi)) + " consegne cittadine", 40);
    f.lines[0].impor = client.costoclie;
    if (!isBlank(book.dalnum) && !isBlank(book.alnum))
        f.lines[1].descr =
            padTo("Tagliandi dal n\xB0 " + trimBoth(book.dalnum) + " al n\xB0 " + book.alnum, 40);
    return f;
}

std::optional<uint32_t> issueBookInvoice(data::Table& t, const clients::Client& client,
                                         const SoldBook& book, Date today) {
    // Nothing is written for a client who does not take invoices.
    if (!client.fattura) return std::nullopt;
    const Invoice f = bookInvoice(client, book, today);
    data::SlotSelection selected(t.slot());
    data::LockRelease release(t);
    // The new record is numbered from the invoice before it. The returned record number is the new
    // invoice.
    data::dbApp();
    t.put("NUMERO", proNum(t, today));
    writeInvoice(t, f);
    t.commit();
    return t.recno();
}

// ---- To be invoiced ----------------------------------------------------------

namespace {

// Calls visit for every live record of the table, read in physical order in
// large blocks; the table is opened and closed here.
void forEachRecord(const char* table,
                   const std::function<void(const data::RecordContext&)>& visit) {
    // Deleted records are skipped. A failing scan status is reported as a read error on the table.
    data::ScopedTable t(table, data::getNewAlias());
    std::unique_ptr<data::RecordScan> scan = t->file().scan();
    t->check(scan->forEach([&](const data::RecordContext& r) {
        if (!r.deleted()) visit(r);
        return data::Status::ok();
    }),
             data::TableOp::Read);
}

}  // namespace

ToInvoiceSums ToInvoiceSums::read() {
    // Summed by the stored bytes first, then gathered under the identifiers
    // in capitals: one conversion per distinct name, not one per record.
    SumsByBytes tickets, cash, invoiced;
    // Each scan looks up its field positions on its first record.
    int cliente = -1, tagliandi = -1;
    forEachRecord("ABBONAM", [&](const data::RecordContext& r) {
        if (cliente < 0) cliente = r.fieldIndex("CLIENTE"), tagliandi = r.fieldIndex("TAGLIANDI");
        addTo(tickets, r.fieldBytes(cliente), numberOf(r.fieldBytes(tagliandi)));
    });
    int requester = -1, impcont = -1;
    forEachRecord("CORSE", [&](const data::RecordContext& r) {
        if (requester < 0) requester = r.fieldIndex("CLIENTE"), impcont = r.fieldIndex("IMPCONT");
        const double amount = numberOf(r.fieldBytes(impcont));
        // Cash rows of zero are not counted.
        if (amount != 0) addTo(cash, r.fieldBytes(requester), amount);
    });
    int client = -1, quant = -1;
    forEachRecord("FATTURE", [&](const data::RecordContext& r) {
        if (client < 0) client = r.fieldIndex("CLIENTE"), quant = r.fieldIndex("QUANT01");
        double sum = 0;
        // Only quantity times price is summed, without VAT, so the invoiced figure is the taxable
        // amount.
        for (int n = 0; n < kLines; ++n)
            sum +=
                numberOf(r.fieldBytes(quant + 3 * n)) * numberOf(r.fieldBytes(quant + 3 * n + 2));
        if (sum != 0) addTo(invoiced, r.fieldBytes(client), sum);
    });
    ToInvoiceSums s;
    // Ticket counts stay under the stored client code, while cash and invoiced amounts are
    // gathered under identifier keys.
    for (const auto& [code, n] : tickets) s.m_tickets[code] += n;
    for (const auto& [name, amount] : cash) s.m_cash[identifierKey(name)] += amount;
    for (const auto& [name, amount] : invoiced) s.m_invoiced[identifierKey(name)] += amount;
    return s;
}

double ToInvoiceSums::abboClie(std::string_view codice, double costoclie) const {
    // The code is padded to 10 so it matches the stored bytes.
    const auto it = m_tickets.find(padTo(codice, 10));
    return it == m_tickets.end() ? 0 : it->second * costoclie;
}

double ToInvoiceSums::contCors(std::string_view cliente) const {
    const auto it = m_cash.find(identifierKey(cliente));
    return it == m_cash.end() ? 0 : it->second;
}

double ToInvoiceSums::impoFatt(std::string_view cliente) const {
    const auto it = m_invoiced.find(identifierKey(cliente));
    return it == m_invoiced.end() ? 0 : it->second;
}

std::vector<ToInvoiceRow> daFattRows() {
    const ToInvoiceSums sums = ToInvoiceSums::read();
    std::vector<ToInvoiceRow> rows;
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    const int codice = clienti->needField("CODICE"), cliente = clienti->needField("CLIENTE"),
              costo = clienti->needField("COSTOCLIE");
    // Clients follow the order set by ordAdd, and each client gives at most one row.
    for (clienti->goTop(); !clienti->eof(); clienti->skip()) {
        ToInvoiceRow row;
        row.cliente = clienti->text(cliente);
        row.abbonamenti = sums.abboClie(clienti->text(codice), clienti->number(costo));
        row.contanti = sums.contCors(row.cliente);
        row.fatture = sums.impoFatt(row.cliente);
        // The three figures are added before the test, so a row is dropped only when their sum is
        // under half a cent.
        if (std::abs(row.abbonamenti + row.contanti + row.fatture) >= 0.005) rows.push_back(row);
    }
    return rows;
}

}  // namespace drav::invoicing
