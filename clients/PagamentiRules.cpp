// Sections: period; one run; figures; selection; print.
#include "clients/PagamentiRules.h"

#include "clients/AccontiRules.h"
#include "data/RecordContext.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/access/TagOrder.h"
#include "data/access/ViewCondition.h"
#include "data/cdx/IndexTag.h"
#include "util/NumFormat.h"
#include "util/Text.h"

#include <memory>

namespace drav::clients {

// ---- Period --------------------------------------------------------------------

bool Period::contains(Date d) const {
    if (!dal.isEmpty() && d < dal) return false;
    if (!al.isEmpty() && al < d) return false;
    return true;
}

bool Period::isVoid() const {
    return !dal.isEmpty() && !al.isEmpty() && al < dal;
}

// ---- One run -------------------------------------------------------------------

RunPayReader::RunPayReader(const data::Table& t)
    : m_table(t),
      m_buoni(t.needField("BUONI")),
      m_pony1(t.needField("PONY1")),
      m_pony2(t.needField("PONY2")),
      m_importo1(t.needField("IMPORTO1")),
      m_importo2(t.needField("IMPORTO2")),
      m_contanti(t.needField("CONTANTI")),
      m_impcont(t.needField("IMPCONT")) {}

RunPay RunPayReader::read() const {
    RunPay r;
    r.buoni = static_cast<int>(m_table.number(m_buoni));
    r.pony1 = m_table.text(m_pony1);
    r.pony2 = m_table.text(m_pony2);
    r.importo1 = m_table.number(m_importo1);
    r.importo2 = m_table.number(m_importo2);
    r.contanti = m_table.logical(m_contanti);
    r.impcont = m_table.number(m_impcont);
    return r;
}

double runAmount(const RunPay& run, std::string_view key) {
    const double rate =
        (run.pony1 == key ? run.importo1 : 0) + (run.pony2 == key ? run.importo2 : 0);
    return (run.contanti ? 1 : run.buoni) * rate;
}

// ---- Figures -------------------------------------------------------------------

void PayFigures::add(const RunPay& run, std::string_view key) {
    // A courier holding both positions of a run is counted for each.
    for (const auto& [pony, rate] :
         {std::pair{&run.pony1, run.importo1}, std::pair{&run.pony2, run.importo2}}) {
        if (*pony != key) continue;
        buoni += run.buoni;
        totale += run.buoni * rate;
        if (run.contanti) contanti += run.impcont;
    }
}

void PayFigures::close(double advances) {
    acconti = advances;
    saldo = totale - acconti;
    dovuto = saldo - contanti;
}

// ---- Selection -----------------------------------------------------------------

namespace {

// The view's condition, over the stored bytes of the record: a numbered
// run, either courier position holding the code, the date in the period.
// Field positions are looked up on the first record.
class RunsOfCourier {
public:
    RunsOfCourier(std::string key, const Period& p)
        : m_key(std::move(key)),
          m_from(p.dal.isEmpty() ? "" : p.dal.dtos()),
          m_to(p.al.isEmpty() ? "" : p.al.dtos()),
          m_void(p.isVoid()) {}

    bool operator()(const data::RecordContext& r) {
        if (m_void) return false;
        if (m_numero < 0) {
            m_numero = r.fieldIndex("NUMERO");
            m_data = r.fieldIndex("DATA");
            m_pony1 = r.fieldIndex("PONY1");
            m_pony2 = r.fieldIndex("PONY2");
        }
        if (r.fieldBytes(m_pony1) != m_key && r.fieldBytes(m_pony2) != m_key) return false;
        const std::string_view data = r.fieldBytes(m_data);
        if (!m_from.empty() && data < m_from) return false;
        if (!m_to.empty() && data > m_to) return false;
        // Runs without a number (scheduled ones) are not in tag CORSE.
        const std::string_view numero = r.fieldBytes(m_numero);
        return numero.find_first_not_of(" 0") != std::string_view::npos;
    }

private:
    std::string m_key, m_from, m_to;
    bool m_void;
    int m_numero = -1, m_data = -1, m_pony1 = -1, m_pony2 = -1;
};

}  // namespace

void selectRuns(data::Table& t, std::string_view sigla, const Period& period) {
    data::select(t.slot());
    data::ordSetFocus("CORSE");
    const bool bounded = !period.dal.isEmpty() || !period.al.isEmpty();
    std::optional<Value> top, bottom;
    // A void period reads one day at most and keeps nothing.
    if (!period.dal.isEmpty()) top = Value(period.dal.dtos());
    if (!period.al.isEmpty()) bottom = Value((period.isVoid() ? period.dal : period.al).dtos());
    t.setScope(top, bottom);
    auto keep = std::make_shared<RunsOfCourier>(courierKey(sigla), period);
    // The period's runs are read through the shared date order under one
    // read lock of its file, taken once for the whole pass instead of once
    // a step: a writer on another station waits the few milliseconds the
    // pass takes, and the pass sees the order as one consistent whole.
    std::optional<data::IndexFile::ReadLock> reading;
    if (bounded)
        if (auto* order = dynamic_cast<data::TagOrder*>(&t.controlling()))
            reading.emplace(order->tag().file());
    data::dbSetView(
        data::ViewCondition([keep](const data::RecordContext& r) { return (*keep)(r); }),
        {.quiet = true, .withinScope = bounded});
    // The view holds the period; its order needs no bounds of its own.
    t.clearScope();
    t.goTop();
}

PayFigures runFigures(data::Table& t, std::string_view sigla) {
    const std::string key = courierKey(sigla);
    const bool wasEof = t.eof();
    const uint32_t recno = t.recno();
    const RunPayReader reader(t);
    PayFigures f;
    for (t.goTop(); !t.eof(); t.skip()) f.add(reader.read(), key);
    if (wasEof) return f;
    t.goTo(recno);
    return f;
}

double advancesInPeriod(std::string_view sigla, const Period& period) {
    if (period.isVoid()) return 0;
    const std::string key = courierKey(sigla);
    data::ScopedTable acconti("ACCONTI", data::getNewAlias());
    data::ordAdd("ACCONTI");
    data::Table& t = *acconti;
    t.seek(Value(period.dal.isEmpty() ? key : key + period.dal.dtos()), true);
    const int pony = t.needField("PONY"), data = t.needField("DATA"),
              importo = t.needField("IMPORTO");
    double sum = 0;
    for (; !t.eof() && t.text(pony) == key; t.skip()) {
        const Date d = t.date(data);
        if (!period.al.isEmpty() && period.al < d) break;
        if (period.contains(d)) sum += t.number(importo);
    }
    return sum;
}

PayFigures statementFigures(data::Table& corse, std::string_view sigla, const Period& period) {
    PayFigures f = runFigures(corse, sigla);
    f.close(advancesInPeriod(sigla, period));
    return f;
}

// ---- Print ---------------------------------------------------------------------

std::vector<std::vector<FigureText>> figureLines(const PayFigures& f) {
    auto amount = [](double v) { return QString::fromLatin1(enstr(v)); };
    auto pair = [&](const char* label, double v) {
        return std::vector<FigureText>{{5, QString::fromLatin1(label)}, {7, amount(v), true}};
    };
    std::vector<std::vector<FigureText>> lines;
    lines.push_back({{1, QStringLiteral("TOTALE BUONI:")},
                     {3, QString::fromLatin1(trimBoth(nstr(f.buoni)))},
                     {5, QStringLiteral("TOTALE:")},
                     {7, amount(f.totale), true}});
    lines.push_back(pair("ACCONTI:", f.acconti));
    lines.push_back(pair("SALDO:", f.saldo));
    lines.push_back(pair("CONTANTI:", f.contanti));
    lines.push_back(pair("INCASSO:", f.dovuto));
    return lines;
}

}  // namespace drav::clients
