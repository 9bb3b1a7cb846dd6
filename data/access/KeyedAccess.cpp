/*
 * Wraps a seek in a tag chosen for the call, and key-driven reads and deletes that open the table
 * under a fresh alias, so the caller's own open table is not the one moved.
 */
#include "data/access/KeyedAccess.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"

namespace drav::data {

bool seekInTag(Table& t, std::string_view tag, const Value& key, bool soft) {
    const int was = t.orderNumber();
    t.setOrder(t.findOrder(tag));
    const bool found = t.seek(key, soft);
    // The order is put back even after a miss; the record stays where the seek left it.
    t.setOrder(was);
    return found;
}

Value lookUp(std::string_view table, std::string_view tag, const Value& key,
             std::string_view field) {
    ScopedTable t(table, getNewAlias());
    ordAdd(tag);
    t->seek(key);
    return t->get(field);
}

std::string lookUpText(std::string_view table, std::string_view tag, const Value& key,
                       std::string_view field) {
    ScopedTable t(table, getNewAlias());
    ordAdd(tag);
    t->seek(key);
    return t->text(field);
}

int deleteWithin(std::string_view table, std::string_view tag, const Value& key) {
    ScopedTable t(table, getNewAlias());
    ordAdd(tag);
    dbSetScope(key, key);
    int deleted = 0;
    // dbDel moves on to the next record of the scope.
    for (t->goTop(); !t->eof(); ++deleted) dbDel(false);
    return deleted;
}

}  // namespace drav::data
