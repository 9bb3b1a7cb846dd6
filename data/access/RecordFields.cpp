/*
 * Helpers behind RecordFields that look up a field's definition in the schema and move one record
 * member, reached through a FieldRef, to its blank value, to its field's width, from the table's
 * current record or into it. Each helper visits the variant and picks its action by the member's
 * type. Texts take their width from the schema, except memo fields ('M'), which have none.
 */
#include "data/access/RecordFields.h"

#include "data/access/Table.h"
#include "data/schema/Schema.h"
#include "util/Error.h"
#include "util/Text.h"

namespace drav::data {

// The lookup ignores letter case in the field name; an unknown table or field falls through to the
// throw.
const FieldDef& schemaField(std::string_view table, std::string_view field) {
    if (const TableDef* t = findTable(table))
        for (const FieldDef& f : t->fields)
            if (sameIgnoringCase(f.name, field)) return f;
    throw std::logic_error("no field " + std::string(field) + " in table " + std::string(table));
}

std::string blankText(std::string_view table, std::string_view field) {
    const FieldDef& f = schemaField(table, field);
    // A C field of length 30 gives 30 blanks, and an 'M' field gives "".
    return f.type == 'M' ? std::string() : std::string(static_cast<size_t>(f.length), ' ');
}

void blankRef(const FieldDef& def, FieldRef ref) {
    std::visit(
        [&def](auto* member) {
            using M = std::remove_pointer_t<decltype(member)>;
            // Numbers become 0 and logicals false; a Date takes its default-constructed value.
            if constexpr (std::is_same_v<M, std::string>)
                *member = def.type == 'M' ? std::string()
                                          : std::string(static_cast<size_t>(def.length), ' ');
            else
                *member = M{};
        },
        ref);
}

void padRef(const FieldDef& def, FieldRef ref) {
    // Only non-memo texts are touched: padTo fits the text to the field length, and numbers,
    // logicals and dates keep their values.
    if (auto* text = std::get_if<std::string*>(&ref); text && def.type != 'M')
        **text = padTo(**text, static_cast<size_t>(def.length));
}

void readRef(const Table& table, std::string_view field, FieldRef ref) {
    // The position is found once, before the visit, and the lambda captures it.
    const int pos = table.needField(field);
    std::visit(
        [&table, pos](auto* member) {
            using M = std::remove_pointer_t<decltype(member)>;
            // The last else handles Date*, the only variant alternative left.
            if constexpr (std::is_same_v<M, std::string>)
                *member = table.text(pos);
            else if constexpr (std::is_same_v<M, double>)
                *member = table.number(pos);
            else if constexpr (std::is_same_v<M, bool>)
                *member = table.logical(pos);
            else
                *member = table.date(pos);
        },
        ref);
}

void writeRef(Table& table, std::string_view field, FieldRef ref) {
    const int pos = table.needField(field);
    // Each member is wrapped in a Value of its own type before put.
    std::visit([&table, pos](auto* member) { table.put(pos, Value(*member)); }, ref);
}

}  // namespace drav::data
