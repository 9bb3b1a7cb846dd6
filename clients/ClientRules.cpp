// Sections: helpers; save; delete; search; run-card look-ups; print texts.
#include "clients/ClientRules.h"

#include "clients/OwnerDelete.h"
#include "data/access/KeySearch.h"
#include "data/access/KeyedAccess.h"
#include "data/access/LockRelease.h"
#include "data/access/RecordFields.h"
#include "data/access/SearchCondition.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/NumFormat.h"

namespace drav::clients {
namespace {

// ---- Helpers ---------------------------------------------------------------

// The folder of a table file: what the free-space check looks at.
std::string folderOf(const std::string& path) {
    // The slash is kept: dir/x.dbf gives dir/, and a bare file name with no slash gives the
    // current folder ".".
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Whether a live client, the one being edited included, holds the
// identifier: tag CLIENTI looked up with the identifier's capitals over its
// whole width. The controlling order (a search view, say) comes back.
bool identifierTaken(data::Table& t, const std::string& cliente) {
    // Padding to the whole width before turning to capitals makes the seek match the full key, not
    // a prefix: Acme finds ACME but not ACME SPA.
    const size_t width = data::blankText("CLIENTI", "CLIENTE").size();
    return data::seekInTag(t, "CLIENTI", Value(data::keyCapitals(padTo(cliente, width))));
}

}  // namespace

// ---- Save ------------------------------------------------------------------

SaveOutcome saveClient(data::Table& t, const Client& card, std::optional<uint32_t> editing) {
    // Checked before any guard or lock; a full disk only puts the table back on the edited record.
    if (data::isFull(folderOf(t.path()))) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    data::SlotSelection selected(t.slot());
    // The whole-table lock is taken first, and the LockRelease built right after it lets go of it
    // on every return.
    data::dbLock(t, false);
    data::LockRelease release(t);

    bool check = true;
    if (editing) {
        t.goTo(*editing);
        // A client deleted meanwhile comes back with the save; its
        // identifier may have been given to another client since.
        check = t.deleted() || t.text("CLIENTE") != card.cliente;
    }
    if (check && identifierTaken(t, card.cliente)) {
        // The seek moved the table, so it goes back to the edited record; the lock is dropped
        // before the message appears rather than when the function returns.
        if (editing) t.goTo(*editing);
        t.unlock();
        msgInfo(QStringLiteral("Cliente già presente."));
        return SaveOutcome::Duplicate;
    }

    if (editing) {
        // Repositioned because the duplicate seek may have moved the table; the record lock is
        // taken on top of the table lock.
        t.goTo(*editing);
        data::dbLock(t, true);
        // A record another station deleted while the card was open comes
        // back with what the user has just confirmed.
        t.recall();
    } else {
        data::dbApp();
        t.put("CODICE", data::nextCode(true));
    }
    writeClient(t, card);
    t.commit();
    return SaveOutcome::Saved;
}

// ---- Delete ----------------------------------------------------------------

bool deleteClient(data::Table& clienti) {
    // At end of file there is no client: nothing is deleted and ABBONAM is never opened.
    if (clienti.eof()) return false;
    // The client's CODICE is the owner key of its ticket books; ABBONAM is passed for both names
    // deleteWithOwned takes.
    return deleteWithOwned(clienti, clienti.text("CODICE"), "ABBONAM", "ABBONAM");
}

// ---- Search ----------------------------------------------------------------

std::optional<data::ViewCondition> searchCondition(const SearchInput& in) {
    data::SearchCondition s;
    // One input searches six fields, so a name typed as the identifier also finds a client whose
    // company lines hold it.
    s.contains({"CLIENTE", "RAGSOC1", "RAGSOC2", "RAGSOC3", "RAGSOC4", "RAGSOC5"}, in.cliente);
    s.contains({"INDIRIZZO"}, in.indirizzo);
    s.contains({"CITTA"}, in.citta);
    s.equals("CAP", in.cap);
    s.equals("PROVINCIA", in.provincia);
    s.contains({"TELEFONO"}, in.telefono);
    s.contains({"FAX"}, in.fax);
    s.equals("PARTIVA", in.partiva);
    s.equals("CODFISC", in.codfisc);
    s.equals("ATTIVITA", in.attivita);
    s.contains({"NOTE"}, in.note);
    return s.condition();
}

bool applySearch(const SearchInput& input) {
    std::optional<data::ViewCondition> condition = searchCondition(input);
    if (!condition) return false;
    data::dbSetView(*condition);
    return true;
}

// ---- Run-card look-ups -----------------------------------------------------

std::string indMitt(std::string_view cliente) {
    // The identifier is only turned to capitals, not padded as in identifierTaken, so any client
    // whose key starts with it can match.
    return data::lookUpText("CLIENTI", "CLIENTI", Value(data::keyCapitals(cliente)), "INDIRIZZO");
}

std::string citMitt(std::string_view cliente) {
    return data::lookUpText("CLIENTI", "CLIENTI", Value(data::keyCapitals(cliente)), "CITTA");
}

// ---- Print texts -----------------------------------------------------------

QStringList envelopeLines(const Client& c) {
    QStringList lines{QStringLiteral("Spett.le")};
    for (const std::string& r : c.ragsoc)
        if (!isBlank(r)) lines << fromCp1252(trimRight(r));
    lines << fromCp1252(trimRight(c.indirizzo));
    // Only the right end is trimmed: a blank CAP leaves six blanks before the town, while a blank
    // province leaves only trailing blanks, which are dropped.
    lines << fromCp1252(trimRight(c.cap + " " + trimBoth(c.citta) + " " + c.provincia));
    return lines;
}

std::vector<GridLine> cardLines(const Client& c, Date today) {
    auto value = [](const std::string& field) { return fromCp1252(trimRight(field)); };
    auto amount = [](double v) { return QString::fromLatin1(trimBoth(enstr(v))); };
    constexpr double kValueColumn = 20;
    std::vector<GridLine> lines;
    auto labelled = [&](const char* label, const QString& v) {
        lines.push_back({QString::fromUtf8(label), kValueColumn, v});
    };
    auto empty = [&](int n) {
        for (int i = 0; i < n; ++i) lines.push_back({});
    };

    lines.push_back({QStringLiteral("STAMPA SCHEDA CLIENTE"), 37,
                     QString::fromLatin1(today.toText(DateFormat::TwoDigitYear))});
    empty(2);
    labelled("IDENTIFICATIVO:", value(c.cliente));
    empty(1);
    labelled("RAGIONE SOCIALE:", value(c.ragsoc[0]));
    // The other four company lines print even when blank, keeping the line count fixed.
    for (size_t i = 1; i < 5; ++i) lines.push_back({{}, kValueColumn, value(c.ragsoc[i])});
    empty(1);
    labelled("INDIRIZZO:", value(c.indirizzo));
    labelled("CITTA':", value(c.citta));
    labelled("C.A.P.:", value(c.cap));
    labelled("PROVINCIA:", value(c.provincia));
    labelled("TELEFONO:", value(c.telefono));
    labelled("FAX:", value(c.fax));
    labelled("PARTITA IVA:", value(c.partiva));
    labelled("CODICE FISCALE:", value(c.codfisc));
    labelled("ATTIVITA':", value(c.attivita));
    labelled("FATTURA:", c.fattura ? QStringLiteral("SI") : QStringLiteral("NO"));
    labelled("BUONI CLIENTE:", amount(c.costoclie));
    labelled("BUONI PONY:", amount(c.costopony));
    labelled("PAGAMENTO:", value(c.pagamento));

    auto memo = [&](const char* title, const std::string& text) {
        empty(2);
        lines.push_back({QString::fromUtf8(title), std::nullopt, {}});
        empty(1);
        // Each memo adds two blank lines, its title and one blank line, then its text wrapped at
        // 70 columns into 10 lines, each flagged true.
        for (const QString& l : wrapMemo(fromCp1252(text), 70, 10))
            lines.push_back({l, std::nullopt, {}, true});
    };
    memo("FATTURARE A:", c.fatturaz);
    memo("NOTE:", c.note);
    // Before the memos the card has 24 lines: the title, 2 blank, the identifier, 1 blank, 5
    // company lines, 1 blank and 13 labelled lines.
    return lines;
}

}  // namespace drav::clients
