// Key look-ups that the screens repeat: a seek in a named tag that leaves
// the table's order as it was, one field of another table read by key, and
// the delete of every record of a key.
//
//   if (seekInTag(clienti, "CLIENTI", Value(keyCapitals(padTo(name, 35))))) ...
//   std::string via = lookUpText("CLIENTI", "CLIENTI", Value(keyCapitals(name)), "INDIRIZZO");
//   deleteWithin("ABBONAM", "ABBONAM", Value(codice));   // the client's ticket books
//
// Keys match as every seek does: a text shorter than the key is a prefix,
// a text padded to the key's length finds only that key.
#pragma once

#include "util/Value.h"

#include <string>
#include <string_view>

namespace drav::data {

class Table;

// Seeks the key in the tag (one of the table's open orders), then puts the
// controlling order back, the table staying on the record found (past its
// end when none). True when found.
bool seekInTag(Table& table, std::string_view tag, const Value& key, bool soft = false);

// The field of the first record of `table` whose key in `tag` matches: the
// table is opened under an alias of its own (the caller may have it open),
// sought and closed again, and the caller's slot is selected again. A key
// that finds nothing gives the field of the blank record past the end (blanks
// of the field's width, 0, the empty date, false).
Value lookUp(std::string_view table, std::string_view tag, const Value& key,
             std::string_view field);
std::string lookUpText(std::string_view table, std::string_view tag, const Value& key,
                       std::string_view field);

// Deletes every record of `table` whose key in `tag` matches `key`, each
// under the whole-table lock as dbDel(false) does, opening and closing the table
// under an alias of its own; the caller's slot is selected again. An error
// the handler abandons stops the deletes where they are and goes on to the
// caller's recovery point. Returns the number of records deleted.
int deleteWithin(std::string_view table, std::string_view tag, const Value& key);

}  // namespace drav::data
