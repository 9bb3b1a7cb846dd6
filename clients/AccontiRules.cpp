// Sections: record; card rules; save; the list; receipt texts.
#include "clients/AccontiRules.h"

#include "clients/DiskCheck.h"
#include "data/access/KeyedAccess.h"
#include "data/access/LockRelease.h"
#include "data/access/SlotSelection.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"
#include "util/NumFormat.h"
#include "util/Text.h"

namespace drav::clients {

// ---- Record ------------------------------------------------------------------

const data::RecordFields<Advance>& advanceFields() {
    using F = data::RecordFields<Advance>::Field;
    // Built once on the first call and shared after. PONY carries the false flag that CODICE
    // carries in clientFields, so it is read but not written back; saveAdvance puts it itself, and
    // only on append.
    static const data::RecordFields<Advance> fields(
        "ACCONTI", {F("PONY", &Advance::pony, false), F("DATA", &Advance::data),
                    F("IMPORTO", &Advance::importo), F("NOTE", &Advance::note)});
    return fields;
}

Advance newAdvance(Date today) {
    Advance a = advanceFields().blank();
    a.data = today;
    return a;
}

Advance readAdvance(const data::Table& t) {
    return advanceFields().read(t);
}

std::string courierKey(std::string_view sigla) {
    // The width is that of ACCONTI's blank PONY text: with a width of 4, the code AB becomes AB
    // followed by two blanks.
    return padTo(sigla, data::blankText("ACCONTI", "PONY").size());
}

// ---- Card rules --------------------------------------------------------------

bool advanceDateValid(const Advance& a) {
    return !a.data.isEmpty();
}

bool advanceAmountValid(const Advance& a) {
    return a.importo != 0;
}

// ---- Save --------------------------------------------------------------------

SaveOutcome saveAdvance(data::Table& t, std::string_view sigla, const Advance& card,
                        std::optional<uint32_t> editing) {
    // Checked before any guard or lock exists; a full disk only puts the table back on the edited
    // record.
    if (diskFullFor(t)) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    data::SlotSelection selected(t.slot());
    data::LockRelease release(t);
    if (editing) {
        t.goTo(*editing);
        // Locks this record alone, so other stations can go on adding advances meanwhile.
        data::dbLock(t, true);
        // An advance another station deleted while the card was open comes
        // back with what the user has just confirmed.
        t.recall();
    } else {
        data::dbApp();
        t.put("PONY", courierKey(sigla));
    }
    Advance values = card;
    // The copy is padded so every text reaches write() at its field's width; card itself stays as
    // the user left it.
    advanceFields().pad(values);
    advanceFields().write(t, values);
    t.commit();
    return SaveOutcome::Saved;
}

// ---- The list ----------------------------------------------------------------

void goToOpeningAdvance(data::Table& t, std::string_view sigla, Date today) {
    const Date first = Date::fromYmd(today.year(), today.month(), 1);
    const std::string key = courierKey(sigla);
    // The key is the padded code followed by dtos of the 1st of today's month; the seek may stop
    // on a later month or on another courier, hence the checks below.
    t.seek(Value(key + first.dtos()), true);
    if (!t.eof() && t.text("PONY") == key) {
        const Date d = t.date("DATA");
        // Only this courier's advance in this same month and year keeps the position; anything
        // else, eof included, falls to goBottom.
        if (d.year() == today.year() && d.month() == today.month()) return;
    }
    t.goBottom();
}

std::string nome(std::string_view sigla) {
    return data::lookUpText("PONY", "SIGLE", Value(courierKey(sigla)), "NOMINATIVO");
}

// ---- Receipt texts -------------------------------------------------------------

ReceiptTexts receiptTexts(std::string_view name, double amount, const Letterhead& l, Date today) {
    ReceiptTexts r;
    // The texts are joined with single blanks as the page prints them: the
    // blank that ends "di € " makes two before the amount.
    r.sentence = QStringLiteral("Io sottoscritto/a ") + fromCp1252(trimBoth(name)) +
                 QStringLiteral(" ricevo dalla ") + fromCp1252(l.name) +
                 QStringLiteral(" la somma");
    // trimBoth drops any blanks around enstr's number, so the gap before it is only the literal's.
    r.amountLine = QStringLiteral("di €  ") + QString::fromLatin1(trimBoth(enstr(amount))) +
                   QStringLiteral(" per servizi effettuati.");
    r.placeLine = fromCp1252(l.town) + QStringLiteral(", ") +
                  QString::fromLatin1(today.toText(DateFormat::TwoDigitYear));
    return r;
}

}  // namespace drav::clients
