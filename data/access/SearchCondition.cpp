/*
 * Collects one term per filled-in search input and turns the list into a ViewCondition that joins
 * the terms with AND. Terms hold field names. The returned condition resolves those names to
 * positions on the first record it sees and caches them in a vector that every copy of the
 * condition shares. meets then tests each record term by term, according to the term's Match kind.
 */
#include "data/access/SearchCondition.h"

#include "data/access/KeySearch.h"
#include "util/Text.h"

#include <memory>

namespace drav::data {
namespace {

using Match = SearchCondition::Match;

// A term with the positions of its fields in the table searched.
struct BoundTerm {
    // The positions are in the same order as Term::fields.
    std::vector<int> positions;
    Match match;
    Value value;
};

// A value that is not text counts as an empty text, so a containment term cannot match through it.
std::string textOf(const RecordContext& r, int position) {
    const Value v = r.fieldValue(position);
    return isText(v) ? std::get<std::string>(v) : std::string();
}

bool meets(const BoundTerm& term, const RecordContext& r) {
    switch (term.match) {
        case Match::Equals: {
            const Value v = r.fieldValue(term.positions.front());
            if (!isText(v)) return false;
            const std::string& field = std::get<std::string>(v);
            // The stored field is compared as it is, without capitals. For a width-5 field holding
            // "AB   ", the typed "ab" is stored as "AB", padded to "AB   " and matches.
            return field == padTo(std::get<std::string>(term.value), field.size());
        }
        case Match::SameValue:
            // A date or number term matches only on exact Value equality.
            return r.fieldValue(term.positions.front()) == term.value;
        case Match::ContainsEither:
            for (int p : term.positions)
                if (keyCapitals(textOf(r, p)).find(std::get<std::string>(term.value)) !=
                    std::string::npos)
                    return true;
            return false;
        // Contains leaves the switch and continues to the joining below.
        case Match::Contains:
            break;
    }
    // For the texts "ROSSI" and "MARIO", the joined text is "ROSSI MARIO", and a typed "mar"
    // (stored as "MAR") is found in it.
    std::string joined;
    for (size_t i = 0; i < term.positions.size(); ++i) {
        if (i) joined += ' ';
        joined += textOf(r, term.positions[i]);
    }
    return keyCapitals(joined).find(std::get<std::string>(term.value)) != std::string::npos;
}

}  // namespace

void SearchCondition::contains(std::vector<std::string> fields, std::string_view typed) {
    // Surrounding blanks are dropped, and a text that becomes empty adds no term.
    const std::string v = trimBoth(typed);
    if (!v.empty()) m_terms.push_back({std::move(fields), Match::Contains, Value(keyCapitals(v))});
}

void SearchCondition::containsEither(std::string first, std::string second,
                                     std::string_view typed) {
    const std::string v = trimBoth(typed);
    if (!v.empty())
        m_terms.push_back(
            {{std::move(first), std::move(second)}, Match::ContainsEither, Value(keyCapitals(v))});
}

void SearchCondition::equals(std::string field, std::string_view typed) {
    // Blanks inside the typed text are kept, so leading blanks take part in the padded comparison.
    if (!isBlank(typed))
        m_terms.push_back({{std::move(field)}, Match::Equals, Value(keyCapitals(typed))});
}

void SearchCondition::dateEquals(std::string field, Date date) {
    if (!date.isEmpty()) m_terms.push_back({{std::move(field)}, Match::SameValue, Value(date)});
}

void SearchCondition::numberEquals(std::string field, double number) {
    // A zero adds no term, so zero itself cannot be searched for.
    if (number != 0) m_terms.push_back({{std::move(field)}, Match::SameValue, Value(number)});
}

std::optional<ViewCondition> SearchCondition::condition() const {
    if (m_terms.empty()) return std::nullopt;
    // The positions are found on the first record the view looks at and kept.
    auto bound = std::make_shared<std::vector<BoundTerm>>();
    return ViewCondition([terms = m_terms, bound](const RecordContext& r) {
        // Binding happens only on the first call: m_terms is not empty here, so bound never
        // becomes empty again.
        if (bound->empty()) {
            for (const Term& t : terms) {
                BoundTerm b{{}, t.match, t.value};
                for (const std::string& f : t.fields) b.positions.push_back(r.fieldIndex(f));
                bound->push_back(std::move(b));
            }
        }
        // The first term that fails rejects the record.
        for (const BoundTerm& t : *bound)
            if (!meets(t, r)) return false;
        return true;
    });
}

}  // namespace drav::data
