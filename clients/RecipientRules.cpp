// Sections: card rules; save; texts.
#include "clients/RecipientRules.h"

#include "clients/SaveGuards.h"
#include "data/access/KeySearch.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"
#include "util/Messages.h"

namespace drav::clients {

// ---- Card rules ----------------------------------------------------------------

bool recipientNameValid(const Recipient& r) {
    return !isBlank(r.cliente);
}

// ---- Save ----------------------------------------------------------------------

namespace {

// Whether a live recipient, the one edited included, has the name in any
// letter case: tag DESTINAT looked up over the name's whole width. The
// controlling order (a search view, say) comes back.
bool nameTaken(data::Table& t, const std::string& cliente) {
    const int was = t.orderNumber();
    t.setOrder(t.findOrder("DESTINAT"));
    const bool found = t.seek(Value(data::keyCapitals(padTo(cliente, 35))));
    t.setOrder(was);
    return found;
}

}  // namespace

SaveOutcome saveRecipient(data::Table& t, const Recipient& card, std::optional<uint32_t> editing) {
    if (data::isFull(folderOf(t.path()))) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    SlotSelection selected(t.slot());
    data::dbLock(t, false);
    LockRelease release(t);

    bool check = true;
    if (editing) {
        t.goTo(*editing);
        // A recipient deleted meanwhile comes back with the save; its name
        // may have been filed again since.
        check = t.deleted() || t.text("CLIENTE") != card.cliente;
    }
    if (check && nameTaken(t, card.cliente)) {
        if (editing) t.goTo(*editing);
        t.unlock();
        msgInfo(QStringLiteral("Destinatario già presente."));
        return SaveOutcome::Duplicate;
    }
    if (editing) {
        t.goTo(*editing);
        data::dbLock(t, true);
        t.recall();
    } else {
        data::dbApp();
    }
    writeRecipient(t, card);
    t.commit();
    return SaveOutcome::Saved;
}

// ---- Search --------------------------------------------------------------------

std::optional<data::ViewCondition> recipientSearchCondition(const RecipientSearch& in) {
    struct Term {
        const char* field;
        bool equals;        // else: contained in the field's capitals
        std::string value;  // capitals; trimmed (contained) or padded (equals)
    };
    std::vector<Term> terms;
    auto contains = [&](const char* field, const std::string& typed) {
        const std::string v = trimBoth(typed);
        if (!v.empty()) terms.push_back({field, false, data::keyCapitals(v)});
    };
    auto equals = [&](const char* field, const std::string& typed, size_t width) {
        if (!isBlank(typed)) terms.push_back({field, true, data::keyCapitals(padTo(typed, width))});
    };
    contains("CLIENTE", in.cliente);
    contains("INDIRIZZO", in.indirizzo);
    contains("CITTA", in.citta);
    equals("CAP", in.cap, 5);
    contains("TELEFONO", in.telefono);
    equals("ATTIVITA", in.attivita, 20);
    if (terms.empty()) return std::nullopt;
    return data::ViewCondition([terms = std::move(terms)](const data::RecordContext& r) {
        for (const Term& t : terms) {
            const Value v = r.fieldValue(r.fieldIndex(t.field));
            if (!isText(v)) return false;
            const std::string& text = std::get<std::string>(v);
            if (t.equals ? text != t.value
                         : data::keyCapitals(text).find(t.value) == std::string::npos)
                return false;
        }
        return true;
    });
}

bool applyRecipientSearch(const RecipientSearch& input) {
    std::optional<data::ViewCondition> condition = recipientSearchCondition(input);
    if (!condition) return false;
    data::dbSetView(*condition);
    return true;
}

// ---- Texts ---------------------------------------------------------------------

std::vector<GridLine> recipientCardLines(const Recipient& r, Date today) {
    auto value = [](const std::string& field) { return fromCp1252(trimRight(field)); };
    constexpr double kValueColumn = 20;
    std::vector<GridLine> lines;
    auto labelled = [&](const char* label, const std::string& v) {
        lines.push_back({QString::fromUtf8(label), kValueColumn, value(v)});
    };
    lines.push_back({QStringLiteral("STAMPA SCHEDA DESTINATARIO"), 37,
                     QString::fromLatin1(today.toText(DateFormat::TwoDigitYear))});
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
