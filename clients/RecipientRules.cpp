// Sections: card rules; save; texts.
#include "clients/RecipientRules.h"

#include "clients/UniqueSave.h"
#include "data/access/KeySearch.h"
#include "data/access/KeyedAccess.h"
#include "data/access/SearchCondition.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"

namespace drav::clients {

// ---- Card rules ----------------------------------------------------------------

bool recipientNameValid(const Recipient& r) {
    // isBlank decides emptiness, so a name made only of padding blanks is refused as well as an
    // empty one.
    return !isBlank(r.cliente);
}

// ---- Save ----------------------------------------------------------------------

namespace {

// Whether a live recipient, the one edited included, has the name in any
// letter case: tag DESTINAT looked up over the name's whole width. The
// controlling order (a search view, say) comes back.
bool nameTaken(data::Table& t, const std::string& cliente) {
    // The name is padded to CLIENTE's width, taken from its blank value, and turned to key
    // capitals, so the lookup in tag DESTINAT compares the whole field without regard to case.
    const size_t width = data::blankText("DESTINAT", "CLIENTE").size();
    return data::seekInTag(t, "DESTINAT", Value(data::keyCapitals(padTo(cliente, width))));
}

}  // namespace

SaveOutcome saveRecipient(data::Table& t, const Recipient& card, std::optional<uint32_t> editing) {
    // The duplicate check, its refusal message and the write go to saveUnique as callbacks; both
    // capture t and card by reference, so they act on the table as it stands when saveUnique calls
    // them.
    return saveUnique(
        t, editing, "CLIENTE", card.cliente, [&] { return nameTaken(t, card.cliente); },
        QStringLiteral("Destinatario già presente."), [&] { writeRecipient(t, card); });
}

// ---- Search --------------------------------------------------------------------

std::optional<data::ViewCondition> recipientSearchCondition(const RecipientSearch& in) {
    data::SearchCondition s;
    s.contains({"CLIENTE"}, in.cliente);
    s.contains({"INDIRIZZO"}, in.indirizzo);
    s.contains({"CITTA"}, in.citta);
    // CAP and ATTIVITA use equals rather than contains, so a partial postcode or activity finds
    // nothing.
    s.equals("CAP", in.cap);
    s.contains({"TELEFONO"}, in.telefono);
    s.equals("ATTIVITA", in.attivita);
    return s.condition();
}

RecipientSearch newRecipientSearch() {
    // Starting from a blank card pads every input to its field's width, the width that the
    // equality tests on CAP and ATTIVITA compare over.
    const Recipient blank = newRecipient();
    return {blank.cliente, blank.indirizzo, blank.citta, blank.cap, blank.telefono, blank.attivita};
}

bool applyRecipientSearch(const RecipientSearch& input) {
    std::optional<data::ViewCondition> condition = recipientSearchCondition(input);
    // Returning before dbSetView leaves any earlier view in place when every input is blank.
    if (!condition) return false;
    data::dbSetView(*condition);
    return true;
}

// ---- Texts ---------------------------------------------------------------------

std::vector<GridLine> recipientCardLines(const Recipient& r, Date today) {
    // Trailing padding is trimmed and the CP-1252 bytes are turned into a QString before printing.
    auto value = [](const std::string& field) { return fromCp1252(trimRight(field)); };
    constexpr double kValueColumn = 20;
    std::vector<GridLine> lines;
    auto labelled = [&](const char* label, const std::string& v) {
        lines.push_back({QString::fromUtf8(label), kValueColumn, value(v)});
    };
    // The heading carries today's date at column 37, with a two-digit year.
    lines.push_back({QStringLiteral("STAMPA SCHEDA DESTINATARIO"), 37,
                     QString::fromLatin1(today.toText(DateFormat::TwoDigitYear))});
    // Two empty lines under the heading, and one more under the identifier, space the card out.
    lines.push_back({});
    lines.push_back({});
    labelled("IDENTIFICATIVO:", r.cliente);
    lines.push_back({});
    labelled("INDIRIZZO:", r.indirizzo);
    labelled("CITTA':", r.citta);
    labelled("C.A.P.:", r.cap);
    labelled("TELEFONO:", r.telefono);
    labelled("ATTIVITA':", r.attivita);
    return lines;
}

}  // namespace drav::clients
