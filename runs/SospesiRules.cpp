// Sections: the handle; the mark; search.
#include "runs/SospesiRules.h"

#include "data/access/LockRelease.h"
#include "data/access/SearchCondition.h"
#include "data/access/SlotSelection.h"
#include "data/access/TableAccess.h"
#include "util/Text.h"

#include <memory>

namespace drav::runs {

// ---- The handle -----------------------------------------------------------------

std::string sospesiKey(Date date, int numero) {
    return std::string("S").append(runKey(date, numero));
}

void listSuspended(data::Table& t) {
    data::SlotSelection selected(t.slot());
    for (const char* tag : {"SOSPESI", "CORSE", "FUTURE"}) data::ordAdd(tag);
    data::ordSetFocus("SOSPESI");
    data::dbSetScope(Value(std::string("S")), Value(std::string("S")));
    t.goTop();
}

bool anySuspended() {
    data::ScopedTable corse("CORSE", kSospesiAlias);
    data::ordAdd("SOSPESI");
    return corse->seek(Value(std::string("S")));
}

// ---- The mark ------------------------------------------------------------------------

bool takeOffSuspended(data::Table& t) {
    if (t.eof()) return false;
    const uint32_t recno = t.recno();
    data::SlotSelection selected(t.slot());
    data::dbLock(t, false);
    bool done = false;
    std::optional<uint32_t> following;
    {
        data::LockRelease release(t);
        t.goTo(recno);
        if (!t.deleted() && t.logical("SOSPESO")) {
            // The run that follows in list order, noted before this one
            // leaves the list.
            t.skip(1);
            if (!t.eof()) following = t.recno();
            t.goTo(recno);
            t.put("SOSPESO", false);
            t.commit();
            done = true;
        }
    }
    if (done) {
        if (following) {
            t.goTo(*following);
        } else {
            t.goBottom();
            if (!t.eof()) t.skip(1);
        }
    } else {
        // Changed elsewhere: the list stands on what now follows its key.
        t.seek(Value(t.controlling().currentKey()), true);
        if (!t.eof() && t.recno() == recno) t.skip(1);
    }
    return done;
}

// ---- Search -----------------------------------------------------------------------------

bool isSospesiJump(const SospesiSearch& in) {
    return in.numero != 0 && !in.data.isEmpty() && (isBlank(in.ora) || trimBoth(in.ora) == ":");
}

std::optional<data::ViewCondition> sospesiCondition(const SospesiSearch& in) {
    data::SearchCondition s;
    s.dateEquals("DATA", in.data);
    if (!isBlank(in.ora) && trimBoth(in.ora) != ":") s.equals("ORA", in.ora);
    s.contains({"CLIENTE"}, in.cliente);
    s.containsEither("PONY1", "PONY2", in.pony);
    std::optional<data::ViewCondition> terms = s.condition();
    if (!terms) return std::nullopt;
    // Kept to suspended runs also when another station takes a mark off
    // while the view is open.
    auto sospeso = std::make_shared<int>(-1);
    return data::ViewCondition([terms = *terms, sospeso](const data::RecordContext& r) {
        if (*sospeso < 0) *sospeso = r.fieldIndex("SOSPESO");
        const Value v = r.fieldValue(*sospeso);
        return isLogical(v) && std::get<bool>(v) && terms(r);
    });
}

SearchOutcome applySospesiSearch(data::Table& t, const SospesiSearch& in) {
    data::SlotSelection selected(t.slot());
    if (isSospesiJump(in)) {
        t.seek(Value(sospesiKey(in.data, in.numero)), true);
        return SearchOutcome::Jumped;
    }
    std::optional<data::ViewCondition> condition = sospesiCondition(in);
    if (!condition) return SearchOutcome::Unchanged;
    // Only the suspended runs are read: the list's part of the tag.
    data::dbSetView(*condition, {.withinScope = true});
    return SearchOutcome::Filtered;
}

}  // namespace drav::runs
