// Sections: card rules; save; delete; texts.
#include "clients/CourierRules.h"

#include "clients/OwnerDelete.h"
#include "clients/UniqueSave.h"
#include "data/access/KeySearch.h"
#include "data/access/KeyedAccess.h"
#include "data/access/ScopedTable.h"
#include "data/access/SlotSelection.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/NumFormat.h"
#include "util/Validate.h"

namespace drav::clients {

// ---- Card rules ----------------------------------------------------------------

bool courierNameValid(const Courier& c) {
    // Name and code are required; blank fails.
    return !isBlank(c.nominativo);
}

bool courierCodeValid(const Courier& c) {
    return !isBlank(c.sigla);
}

bool courierVatValid(const Courier& c) {
    // An empty VAT number passes; any other value has to pass isIva.
    return isBlank(c.partiva) || isIva(c.partiva);
}

bool courierFiscalValid(const Courier& c) {
    return isBlank(c.codfisc) || isCod(c.codfisc);
}

// ---- Save ----------------------------------------------------------------------

std::string courierCode(std::string_view typed) {
    // Padding to 4 comes before capitals, so "ab" becomes "AB  ", the same form the stored code
    // and the SIGLE lookup use.
    return data::keyCapitals(padTo(typed, 4));
}

namespace {

// Whether a live courier, the one edited included, has the code: tag SIGLE
// looked up over the code's 4 characters. The controlling order comes back.
bool codeTaken(data::Table& t, const std::string& sigla) {
    // The seek goes through tag SIGLE with the padded capitalised code, so a match means an exact
    // stored code.
    return data::seekInTag(t, "SIGLE", Value(sigla));
}

}  // namespace

SaveOutcome saveCourier(data::Table& t, const Courier& typed, std::optional<uint32_t> editing) {
    // Only the copy gets the stored form of the code, which leaves the caller's typed value
    // untouched.
    Courier card = typed;
    card.sigla = courierCode(typed.sigla);
    // saveUnique gets the field name, the normalised code, the taken check and the refusal text.
    // It writes through writeCourier with the copy, not the typed card.
    return saveUnique(
        t, editing, "SIGLA", card.sigla, [&] { return codeTaken(t, card.sigla); },
        QStringLiteral("Pony già presente."), [&] { writeCourier(t, card); });
}

// ---- Delete --------------------------------------------------------------------

bool deleteCourier(data::Table& pony) {
    if (pony.eof()) return false;
    // The key is rebuilt from the stored field in the stored form, so it matches the advances'
    // keys. A table past its end deletes nothing and gives false.
    return deleteWithOwned(pony, courierCode(pony.text("SIGLA")), "ACCONTI", "ACCONTI");
}

// ---- Texts ---------------------------------------------------------------------

std::vector<GridLine> courierCardLines(const Courier& c, Date today) {
    // Values are trimmed on the right before decoding, so field padding does not print.
    auto value = [](const std::string& field) { return fromCp1252(trimRight(field)); };
    constexpr double kValueColumn = 20;
    std::vector<GridLine> lines;
    auto labelled = [&](const char* label, const QString& v) {
        lines.push_back({QString::fromUtf8(label), kValueColumn, v});
    };
    // A title line with the date, in the two-digit-year form, at column 37, followed by two empty
    // lines.
    lines.push_back({QStringLiteral("STAMPA SCHEDA PONY"), 37,
                     QString::fromLatin1(today.toText(DateFormat::TwoDigitYear))});
    lines.push_back({});
    lines.push_back({});
    // The name's line carries a second piece: "SIGLA:" and the code at column 40.
    lines.push_back({QStringLiteral("NOMINATIVO:"),
                     kValueColumn,
                     value(c.nominativo),
                     false,
                     {{40, QStringLiteral("SIGLA: ") + value(c.sigla)}}});
    lines.push_back({});
    labelled("INDIRIZZO:", value(c.indirizzo));
    labelled("CITTA':", value(c.citta));
    labelled("C.A.P.:", value(c.cap));
    labelled("TELEFONO:", value(c.telefono));
    labelled("CELLULARE:", value(c.cellulare));
    labelled("PARTITA IVA:", value(c.partiva));
    labelled("CODICE FISCALE:", value(c.codfisc));
    labelled("DOCUMENTO:", value(c.documento));
    // A zero rate means none and prints no line; enstr's output is trimmed on both sides.
    if (c.costopony != 0)
        labelled("COSTO CORSA:", QString::fromLatin1(trimBoth(enstr(c.costopony))));
    return lines;
}

}  // namespace drav::clients
