// Sections: helpers; the card; the recurring generator; search; activation.
#include "runs/FutureRules.h"

#include "data/access/LockRelease.h"
#include "data/access/ScopedTable.h"
#include "data/access/SearchCondition.h"
#include "data/access/SlotSelection.h"
#include "data/access/TableAccess.h"
#include "runs/Lib.h"
#include "runs/RunRules.h"
#include "util/Calendar.h"
#include "util/Messages.h"
#include "util/Text.h"

#include <algorithm>
#include <memory>

namespace drav::runs {
namespace {

// ---- Helpers ----------------------------------------------------------------

std::string folderOf(const std::string& path) {
    // The directory part with its trailing slash, or "." when the path has none. For example
    // "data/CORSE.dbf" gives "data/".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The fields a scheduled run holds; the others stay blank.
void writeFuture(data::Table& t, const Run& r) {
    // Text fields are padded to the table's widths: 5 for the time, 13 for the phone, 35 for the
    // others. The notes are written as they are.
    t.put("DATA", r.data);
    t.put("ORA", padTo(r.ora, 5));
    t.put("CLIENTE", padTo(r.cliente, 35));
    t.put("MITTENTE", padTo(r.mittente, 35));
    t.put("INDMITT", padTo(r.indmitt, 35));
    t.put("CITMITT", padTo(r.citmitt, 35));
    t.put("NOTMITT", r.notmitt);
    t.put("DESTINAT", padTo(r.destinat, 35));
    t.put("INDDEST", padTo(r.inddest, 35));
    t.put("CITDEST", padTo(r.citdest, 35));
    t.put("TELDEST", padTo(r.teldest, 13));
    t.put("NOTDEST", r.notdest);
    t.put("BUONI", double(r.buoni));
    t.put("CONTANTI", r.contanti);
    // Without cash the amount is written as 0, whatever the card holds.
    t.put("IMPCONT", r.contanti ? r.impcont : 0.0);
}

}  // namespace

// ---- The card -----------------------------------------------------------------

Run blankFuture() {
    return blankRun();
}

bool validFutureDate(Date date, Date today) {
    return !date.isEmpty() && date >= today;
}

FutureSaveOutcome saveFuture(data::Table& t, const Run& card, std::optional<uint32_t> editing) {
    // The disk is checked before anything is written. When editing, the table is first moved back
    // so it stands on the run.
    if (data::isFull(folderOf(t.path()))) {
        if (editing) t.goTo(*editing);
        return FutureSaveOutcome::DiskFull;
    }
    // Selects the table's slot for the rest of the save and restores the earlier selection on
    // return.
    data::SlotSelection selected(t.slot());
    if (!editing) {
        // A new run is appended, and the lock taken by the append is released after the commit.
        data::dbApp();
        data::LockRelease release(t);
        writeFuture(t, card);
        t.commit();
        return FutureSaveOutcome::Saved;
    }
    t.goTo(*editing);
    // The record is locked, and the goTo inside the block reads it again under the lock. This sees
    // what another station wrote before the lock was taken.
    data::dbLock(t, true);
    {
        data::LockRelease release(t);
        t.goTo(*editing);
        // Activated meanwhile: its number and its tickets belong to a live
        // run now, which only the run card may change.
        if (t.number("NUMERO") != 0) {
            // Unlocked before the message, so the record is not held while the message waits.
            t.unlock();
            msgInfo(QStringLiteral("La corsa è già stata attivata."));
            return FutureSaveOutcome::Activated;
        }
        // An edited run deleted meanwhile is undeleted before being written.
        t.recall();
        writeFuture(t, card);
        t.commit();
    }
    return FutureSaveOutcome::Saved;
}

// ---- The recurring generator ---------------------------------------------------

std::vector<Date> generaDates(Date first, Date last, Cadence cadence) {
    std::vector<Date> days;
    // Without both ends of the period there are no days.
    if (first.isEmpty() || last.isEmpty()) return days;
    for (int k = 0;; ++k) {
        Date d;
        switch (cadence) {
            case Cadence::Giornaliera:
                d = first.addDays(k);
                break;
            case Cadence::Settimanale:
                d = first.addDays(7 * k);
                break;
            case Cadence::Mensile: {
                // addMonth gives an empty date when the target month has no such day.
                d = addMonth(first, k);
                if (d.isEmpty()) {
                    // The month has no such day: its last day.
                    const int months = first.year() * 12 + (first.month() - 1) + k;
                    const int y = months / 12, m = months % 12 + 1;
                    d = Date::fromYmd(y, m, daysInMonth(y, m));
                }
                break;
            }
        }
        // The loop ends at the first day past last; weekend days still use up a step of k.
        if (d.isEmpty() || d > last) break;
        const int dow = d.dow();  // 1 Sunday .. 7 Saturday
        if (dow != 1 && dow != 7) days.push_back(d);
    }
    return days;
}

std::optional<int> genera(data::Table& t, const Run& model, Date first, Date last,
                          Cadence cadence) {
    // A full disk returns nothing before any date is computed or anything is written.
    if (data::isFull(folderOf(t.path()))) return std::nullopt;
    const std::vector<Date> days = generaDates(first, last, cadence);
    // A period with no working days returns 0 without selecting or locking anything.
    if (days.empty()) return 0;
    data::SlotSelection selected(t.slot());
    data::LockRelease release(t);
    // One copy of the model is reused; only its date changes from run to run.
    Run r = model;
    for (Date day : days) {
        // Every append takes the whole-table lock and keeps it; each run is
        // written whole before the next one is appended.
        data::dbApp();
        r.data = day;
        writeFuture(t, r);
        t.commit();
    }
    return static_cast<int>(days.size());
}

// ---- Search ---------------------------------------------------------------------

std::optional<data::ViewCondition> futureCondition(const FutureSearch& in) {
    data::SearchCondition s;
    s.dateEquals("DATA", in.data);
    // The time is left out when it is blank or only the mask's colon.
    if (!isBlank(in.ora) && trimBoth(in.ora) != ":") s.equals("ORA", in.ora);
    s.contains({"CLIENTE"}, in.cliente);
    s.contains({"MITTENTE"}, in.mittente);
    s.contains({"DESTINAT"}, in.destinat);
    std::optional<data::ViewCondition> terms = s.condition();
    if (!terms) return std::nullopt;
    // Kept to scheduled runs also when another station activates one of
    // them while the view is open.
    auto numero = std::make_shared<int>(-1);
    return data::ViewCondition([terms = *terms, numero](const data::RecordContext& r) {
        if (*numero < 0) *numero = r.fieldIndex("NUMERO");
        const Value n = r.fieldValue(*numero);
        // A record passes only when NUMERO is a number equal to 0 and the typed terms also hold.
        return std::holds_alternative<double>(n) && std::get<double>(n) == 0 && terms(r);
    });
}

bool applyFutureSearch(data::Table& t, const FutureSearch& in) {
    std::optional<data::ViewCondition> condition = futureCondition(in);
    if (!condition) return false;
    data::SlotSelection selected(t.slot());
    // An earlier search goes first; then only the scheduled runs are read,
    // the tag holding no other.
    data::dbSetView(*condition, {.withinScope = true});
    return true;
}

// ---- Activation -------------------------------------------------------------------

bool activate(Date day) {
    struct Recipient {
        std::string name, address, town, phone;
    };
    std::vector<Recipient> recipients;
    bool any = false;
    {
        data::ScopedTable corse("CORSE", "ATTUALIZZA");
        for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
        data::Table& t = *corse;
        // The whole-table lock is taken before the day's next number is read, and LockRelease
        // frees it when the block ends.
        data::dbLock(t, false);
        data::LockRelease release(t);
        int next = proNum(t, day);

        // The day's scheduled runs, taken in the order they were entered.
        data::ordSetFocus("FUTURE");
        const std::string key = day.dtos();
        std::vector<uint32_t> entered;
        const int data = t.needField("DATA");
        // Collects every record from the first key equal to the day while the date still matches,
        // under tag FUTURE.
        for (t.seek(Value(key)); !t.eof() && t.date(data) == day; t.skip())
            entered.push_back(t.recno());
        any = !entered.empty();
        // Sorting by record number puts the runs in entry order, not in the tag's time order.
        std::sort(entered.begin(), entered.end());

        for (uint32_t recno : entered) {
            t.goTo(recno);
            // Each record is read again here and skipped when it has since been deleted, already
            // numbered, or moved to another day.
            if (t.deleted() || t.number("NUMERO") != 0 || t.date(data) != day) continue;
            Run run = readRun(t);
            // A cash run takes no tickets. Any other run whose tickets cannot be taken keeps
            // NUMERO 0.
            if (!run.contanti && !buoni(true, run.cliente, run.buoni, 0)) continue;
            // The table is moved back onto the record after the read and the ticket ledger, before
            // anything is written.
            t.goTo(recno);
            t.put("NUMERO", double(next));
            run.sospeso = false;
            // sospeso is cleared first so that the suspended mark comes only from the rule for a
            // new run.
            t.put("SOSPESO", suspendedOnWrite(run, true, false));
            t.commit();
            // Numbers stop at 999: once 999 is reached, every later run of the day also gets 999.
            next = std::min(next + 1, 999);
            recipients.push_back({run.destinat, run.inddest, run.citdest, run.teldest});
        }
    }
    // The recipients are filed only once the inner block has closed the handle and released its
    // lock.
    for (const Recipient& r : recipients) aggDest(r.name, r.address, r.town, r.phone);
    // True even when every run of the day was left scheduled.
    return any;
}

}  // namespace drav::runs
