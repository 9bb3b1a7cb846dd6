// Sections: helpers; numbering; pricing; save; delete; delivered mark;
// suspended runs; alarms; search.
#include "runs/RunRules.h"

#include "clients/DiskCheck.h"
#include "data/access/KeySearch.h"
#include "data/access/LockRelease.h"
#include "data/access/PositionKeeper.h"
#include "data/access/ScopedTable.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Lib.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/Text.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace drav::runs {

namespace {

// ---- Helpers ----------------------------------------------------------------

int corseTag(const data::Table& t) {
    // findOrder gives 0 when the table has no tag CORSE, and every keyed look-up here depends on
    // that tag.
    const int tag = t.findOrder("CORSE");
    if (tag == 0) throw Abandoned("the runs table is open without tag CORSE");
    return tag;
}

// Names compared as the requester is kept: exactly, trailing blanks aside.
bool sameName(std::string_view a, std::string_view b) {
    // Leading blanks and letter case still count, so "A" and "a" are different names.
    return trimRight(a) == trimRight(b);
}

// The client a requester names, as the ticket ledger finds him.
bool sameClient(std::string_view a, std::string_view b) {
    // keyCapitals makes the comparison ignore case, unlike sameName.
    return data::keyCapitals(trimRight(a)) == data::keyCapitals(trimRight(b));
}

// Rounding is half away from zero: 3.625 becomes 362.5, then 363, then 3.63.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

}  // namespace

// ---- Numbering ----------------------------------------------------------------

std::string runKey(Date date, int numero) {
    char number[8];
    // The number is right-aligned in three characters, so 7 adds "  7" after the date's dtos text;
    // numbers above 999 make the key longer.
    std::snprintf(number, sizeof number, "%3d", numero);
    return date.dtos() + number;
}

int proNum(data::Table& t, Date date) {
    data::PositionKeeper keep(t);
    t.setOrder(corseTag(t));
    // A date seek matches any key that starts with that date; no match means the day has no runs
    // yet.
    if (!t.seek(Value(date.dtos()))) return 1;
    // The last run of the day: the one before the first key of the next day.
    if (t.seek(Value(date.addDays(1).dtos()), true); t.eof())
        t.goBottom();
    else
        t.skip(-1);
    // A last number of 12 gives 13; a day already at 999 gives 999 again.
    const int next = static_cast<int>(t.number("NUMERO")) + 1;
    return next > 999 ? 999 : next;
}

bool dup(data::Table& t, int numero, Date date) {
    data::PositionKeeper keep(t);
    t.setOrder(corseTag(t));
    return t.seek(Value(runKey(date, numero)));
}

// ---- Pricing ------------------------------------------------------------------

double prezzo(std::string_view requester, std::string_view recipient, std::string_view courier) {
    // The recipient is priced only when the requester is blank.
    std::string_view name = isBlank(requester) ? recipient : requester;
    if (isBlank(name)) return 0;
    double rate = 0;
    bool fisso = false;
    {
        // The CLIENTI handle is closed at the end of this block, before PONY is opened.
        data::ScopedTable clienti("CLIENTI", data::getNewAlias());
        data::ordAdd("CLIENTI");
        // Client keys are the name padded to 35 and turned to capitals.
        if (clienti->seek(Value(data::keyCapitals(padTo(name, 35))))) {
            rate = clienti->number("COSTOPONY");
            fisso = clienti->logical("FISSO");
        }
    }
    // A FISSO client always keeps his own rate. Otherwise the courier's rate replaces it only when
    // it is not zero.
    if (!fisso && !isBlank(courier)) {
        data::ScopedTable pony("PONY", data::getNewAlias());
        data::ordAdd("SIGLE");
        if (pony->seek(Value(padTo(courier, 4)))) {
            const double own = pony->number("COSTOPONY");
            if (own != 0) rate = own;
        }
    }
    return rate;
}

void calc(Run& c) {
    // A cash run's amounts are typed by hand, so nothing is recalculated.
    if (c.contanti) return;
    if (isBlank(c.pony1)) {
        c.importo1 = 0;
        c.importo2 = 0;
        // Without a first courier the second one is cleared to four blanks.
        c.pony2 = padTo("", 4);
        return;
    }
    const double rate = prezzo(c.cliente, c.destinat, c.pony1);
    if (isBlank(c.pony2)) {
        c.importo1 = rate;
        c.importo2 = 0;
    } else {
        // A rate of 7.25 gives 3.63 to each courier, so the total can be off by a cent.
        c.importo1 = round2(rate / 2);
        c.importo2 = c.importo1;
    }
}

// ---- Save ---------------------------------------------------------------------

bool suspendedOnWrite(const Run& c, bool isNew, bool stored) {
    // Ticking or unticking the box always decides the result.
    if (c.sospeso != stored) return c.sospeso;
    // Take a new ticket run requested by "A" and sent from "B" to "C": it is suspended. If "A" is
    // also the sender, it is not.
    return (isNew || c.sospeso) && !c.contanti && !sameName(c.cliente, c.mittente) &&
           !sameName(c.cliente, c.destinat);
}

namespace {

// The tickets of the card taken from its requester's books, the run's
// stored tickets given back first. An edit that changed the requester
// gives the stored tickets back to the requester who paid them, and takes
// them again from him when the new requester cannot pay. False, with the
// books as they were, when the tickets do not suffice.
bool adjustTickets(const Run& card, const std::optional<Run>& stored) {
    if (card.contanti) return true;
    // A new run only takes its tickets; nothing is given back.
    if (!stored) return buoni(true, card.cliente, card.buoni, 0);
    if (stored->contanti || sameClient(stored->cliente, card.cliente))
        return buoni(false, card.cliente, card.buoni, stored->contanti ? 0 : stored->buoni);
    // The old requester is refunded first. If the new requester cannot pay, the refund is taken
    // back so both books end as they were.
    const bool givenBack = buoni(false, stored->cliente, 0, stored->buoni);
    if (buoni(true, card.cliente, card.buoni, 0)) return true;
    if (givenBack) (void)buoni(true, stored->cliente, stored->buoni, 0);
    return false;
}

}  // namespace

SaveOutcome saveRun(data::Table& t, const Run& card, std::optional<uint32_t> editing) {
    // The disk check comes before any lock is taken; an edit is left standing on its record.
    if (clients::diskFullFor(t)) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    data::SlotSelection selected(t.slot());
    // The whole-table lock taken here is released by LockRelease on every return from the block
    // below.
    data::dbLock(t, false);
    Run written = card;
    std::optional<Run> stored;
    {
        data::LockRelease release(t);
        if (editing) {
            t.goTo(*editing);
            // A run another station deleted meanwhile is saved as a new one:
            // the delete gave its tickets back, and its number may be taken.
            if (!t.deleted()) stored = readRun(t);
        }
        if (!editing) {
            // A new run with no number, or with a taken one, gets the next free number of its
            // date.
            if (card.numero <= 0 || dup(t, card.numero, card.data))
                written.numero = proNum(t, card.data);
        } else if ((!stored || stored->numero != card.numero || stored->data != card.data) &&
                   dup(t, card.numero, card.data)) {
            // The record is set back to the edited run before unlocking, so a refused edit leaves
            // the table on it.
            t.goTo(*editing);
            t.unlock();
            msgInfo(QStringLiteral("Corsa già presente."));
            return SaveOutcome::Duplicate;
        }
        if (!adjustTickets(card, stored)) {
            if (editing) t.goTo(*editing);
            t.unlock();
            msgInfo(QStringLiteral("Buoni insufficienti."));
            return SaveOutcome::NoTickets;
        }
        if (editing) {
            t.goTo(*editing);
            // recall brings back a run another station deleted, under the record lock.
            data::dbLock(t, true);
            t.recall();
        } else {
            data::dbApp();
        }
        writeRun(t, written);
        // isNew is true when there is no stored run, so a run deleted elsewhere is written as new.
        t.put("SOSPESO", suspendedOnWrite(card, !stored, stored ? stored->sospeso : false));
        if (!editing) {
            // Only new runs start undelivered and unfaxed; edits keep their marks.
            t.put("CONSEGNATA", false);
            t.put("FAX", false);
        }
        t.commit();
    }
    // The recipient is filed after the lock scope has closed, outside the CORSE lock.
    aggDest(card.destinat, card.inddest, card.citdest, card.teldest);
    return SaveOutcome::Saved;
}

// ---- Delete -------------------------------------------------------------------

bool deleteRun(data::Table& t) {
    if (t.eof()) return false;
    const uint32_t recno = t.recno();
    data::SlotSelection selected(t.slot());
    data::dbLock(t, false);
    {
        data::LockRelease release(t);
        t.goTo(recno);
        // A run already deleted by another station is left alone, so its tickets are not given
        // back twice.
        if (t.deleted()) return false;
        // When a ticket run's tickets cannot go back, the function returns without the delete
        // mark.
        if (!t.logical("CONTANTI") &&
            !buoni(false, t.text("CLIENTE"), 0, static_cast<int>(t.number("BUONI"))))
            return false;
        t.goTo(recno);
        data::dbDel(true);
    }
    return true;
}

// ---- Delivered mark -------------------------------------------------------------

std::optional<bool> flipDelivered(data::Table& t) {
    if (t.eof()) return std::nullopt;
    const uint32_t recno = t.recno();
    data::SlotSelection selected(t.slot());
    // Only this record is locked, not the whole table.
    data::dbLock(t, true);
    data::LockRelease release(t);
    t.goTo(recno);
    const bool delivered = t.logical("CONSEGNATA");
    // An unassigned run cannot be delivered; a run deleted elsewhere stays deleted.
    if (t.deleted() || (!delivered && isBlank(t.text("PONY1")))) return std::nullopt;
    t.put("CONSEGNATA", !delivered);
    t.commit();
    return !delivered;
}

// ---- Suspended runs -------------------------------------------------------------

bool hasSuspended(std::string_view cliente) {
    data::ScopedTable corse("CORSE", "SOSPESO");
    data::ordAdd("SOSPESI");
    // The scope limits this handle to the SOSPESI keys equal to "S", and the loop scans only
    // those.
    data::dbSetScope(Value(std::string("S")), Value(std::string("S")));
    const std::string wanted = padTo(cliente, 35);
    const int field = corse->needField("CLIENTE");
    for (corse->goTop(); !corse->eof(); corse->skip())
        if (corse->text(field) == wanted) return true;
    return false;
}

void sospeso(std::string_view cliente) {
    if (hasSuspended(cliente)) msgInfo(QStringLiteral("Il cliente ha dei buoni in sospeso."));
}

// ---- Alarms ---------------------------------------------------------------------

bool nonAss(Date data, std::string_view pony1, std::string_view ora, Date today, int now) {
    // The run is for today, has no courier, and is at least 40 minutes old. With ORA at 600
    // minutes and now at 640 the gap is 40, so it is true. An empty today never matches.
    return data == today && !today.isEmpty() && isBlank(pony1) && now - minutesOf(ora) >= 40;
}

bool nonCons(Date data, bool consegnata, std::string_view ora, Date today, int now) {
    // The same check with a 90-minute gap and the delivered flag instead of the courier.
    return data == today && !today.isEmpty() && !consegnata && now - minutesOf(ora) >= 90;
}

bool nonAss(const data::Table& t, Date today, int now) {
    return !t.eof() && nonAss(t.date("DATA"), t.text("PONY1"), t.text("ORA"), today, now);
}

bool nonCons(const data::Table& t, Date today, int now) {
    return !t.eof() && nonCons(t.date("DATA"), t.logical("CONSEGNATA"), t.text("ORA"), today, now);
}

Lamps allarmi(Date today, int now) {
    Lamps lamps;
    data::ScopedTable corse("CORSE", "ALLARMI");
    data::ordAdd("CORSE");
    const std::string day = today.dtos();
    // The scope on today's dtos key keeps the scan to today's runs.
    data::dbSetScope(Value(day), Value(day));
    const int data = corse->needField("DATA"), ora = corse->needField("ORA"),
              pony1 = corse->needField("PONY1"), consegnata = corse->needField("CONSEGNATA");
    // The scan stops as soon as both lamps are lit.
    for (corse->goTop(); !corse->eof() && !(lamps.nonAssegnate && lamps.nonConsegnate);
         corse->skip()) {
        const Date day = corse->date(data);
        const std::string time = corse->text(ora);
        lamps.nonAssegnate =
            lamps.nonAssegnate || nonAss(day, corse->text(pony1), time, today, now);
        lamps.nonConsegnate =
            lamps.nonConsegnate || nonCons(day, corse->logical(consegnata), time, today, now);
    }
    return lamps;
}

// ---- Search ---------------------------------------------------------------------

bool isQuickJump(const RunSearch& in) {
    // A blank time, or one that trims to ":", counts as no time.
    return in.numero != 0 && !in.data.isEmpty() && (isBlank(in.ora) || trimBoth(in.ora) == ":");
}

namespace {

struct Contains {
    std::vector<std::string> fields;  // any of them
    std::string value;                // trimmed, capitals
};

struct BoundContains {
    std::vector<int> positions;
    std::string value;
};

// Whether the field's bytes, turned to capitals, contain the value.
bool containsCapitals(std::string_view field, const std::string& value) {
    // A value longer than the field can never be inside it.
    if (value.size() > field.size()) return false;
    char buffer[64];
    // Only the first 64 bytes of a field are turned to capitals and searched.
    const size_t n = std::min(field.size(), sizeof buffer);
    for (size_t i = 0; i < n; ++i) buffer[i] = upperAscii(field[i]);
    return std::string_view(buffer, n).find(value) != std::string_view::npos;
}

}  // namespace

std::optional<data::ViewCondition> searchCondition(const RunSearch& in) {
    std::vector<Contains> contains;
    auto add = [&](std::vector<std::string> fields, const std::string& typed) {
        const std::string v = trimBoth(typed);
        // Inputs that are blank after trimming add no condition.
        if (!v.empty()) contains.push_back({std::move(fields), data::keyCapitals(v)});
    };
    add({"CLIENTE"}, in.cliente);
    add({"MITTENTE"}, in.mittente);
    add({"DESTINAT"}, in.destinat);
    add({"PONY1", "PONY2"}, in.pony);
    add({"NUMBUONO"}, in.numbuono);
    const std::optional<std::string> date =
        in.data.isEmpty() ? std::nullopt : std::optional<std::string>(in.data.dtos());
    const std::optional<std::string> time = isBlank(in.ora) || trimBoth(in.ora) == ":"
                                                ? std::nullopt
                                                : std::optional<std::string>(padTo(in.ora, 5));
    if (contains.empty() && !date && !time) return std::nullopt;

    struct Bound {
        int numero = -1, data = -1, ora = -1;
        std::vector<BoundContains> contains;
    };
    // Field positions are resolved on the first record checked and then shared by every copy of
    // the condition through this pointer.
    auto bound = std::make_shared<std::optional<Bound>>();
    return data::ViewCondition(
        [contains = std::move(contains), date, time, bound](const data::RecordContext& r) {
            if (!*bound) {
                Bound b;
                b.numero = r.fieldIndex("NUMERO");
                b.data = r.fieldIndex("DATA");
                b.ora = r.fieldIndex("ORA");
                for (const Contains& c : contains) {
                    BoundContains bc{{}, c.value};
                    for (const std::string& f : c.fields) bc.positions.push_back(r.fieldIndex(f));
                    b.contains.push_back(std::move(bc));
                }
                *bound = std::move(b);
            }
            const Bound& b = **bound;
            // Live runs only: a run without a number is a future run.
            if (isBlank(r.fieldBytes(b.numero)) || trimBoth(r.fieldBytes(b.numero)) == "0")
                return false;
            if (date && r.fieldBytes(b.data) != *date) return false;
            if (time && r.fieldBytes(b.ora) != *time) return false;
            for (const BoundContains& c : b.contains) {
                bool any = false;
                // For the courier input, a match in either PONY1 or PONY2 is enough.
                for (int p : c.positions) any = any || containsCapitals(r.fieldBytes(p), c.value);
                if (!any) return false;
            }
            return true;
        });
}

SearchOutcome applySearch(data::Table& t, const RunSearch& in) {
    data::SlotSelection selected(t.slot());
    if (isQuickJump(in)) {
        // The soft seek lands on the run or on the next key, and the result is Jumped either way.
        t.seek(Value(runKey(in.data, in.numero)), true);
        return SearchOutcome::Jumped;
    }
    std::optional<data::ViewCondition> condition = searchCondition(in);
    if (!condition) return SearchOutcome::Unchanged;
    // The view is set in the CORSE slot selected above; the caller's slot comes back when selected
    // goes out of scope.
    data::dbSetView(*condition);
    return SearchOutcome::Filtered;
}

}  // namespace drav::runs
