// The condition of a search form: one term per input that was filled in,
// joined with AND, turned into the ViewCondition of a private view.
//
//   SearchCondition s;
//   s.contains({"CLIENTE", "RAGSOC1"}, in.cliente);   // in either text, joined
//   s.equals("CAP", in.cap);                          // over the field's whole width
//   s.containsEither("PONY1", "PONY2", in.pony);      // in one field or the other
//   s.dateEquals("DATA", in.data);
//   s.numberEquals("NUMERO", in.numero);
//   if (std::optional<ViewCondition> c = s.condition()) dbSetView(*c);
//
// Typed values are turned to capitals (a-z only). Containment compares
// them, without surrounding blanks, with the field turned to capitals, so
// letter case is ignored; equality compares them, padded or cut to the
// field's width, with the field as stored. A blank text, the empty date and
// 0 add no term. Field names are looked up once, on the first record the
// view reads.
#pragma once

#include "data/access/ViewCondition.h"
#include "util/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drav::data {

class SearchCondition {
public:
    // The typed text within the fields' texts joined with one blank.
    void contains(std::vector<std::string> fields, std::string_view typed);
    // The typed text within the first field or within the second.
    void containsEither(std::string first, std::string second, std::string_view typed);
    void equals(std::string field, std::string_view typed);
    void dateEquals(std::string field, Date date);
    void numberEquals(std::string field, double number);

    bool empty() const { return m_terms.empty(); }
    // Every term joined with AND; nothing when no term was added.
    std::optional<ViewCondition> condition() const;

    enum class Match { Contains, ContainsEither, Equals, SameValue };
    struct Term {
        std::vector<std::string> fields;
        Match match;
        Value value;  // capitals (texts), a date or a number
    };

private:
    std::vector<Term> m_terms;
};

}  // namespace drav::data
