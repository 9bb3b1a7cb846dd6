// The delete of a register record that owns records of another table by its
// key (a client's ticket books, a courier's advances).
#pragma once

#include "data/access/Table.h"

#include <string>

namespace drav::clients {

// Deletes the owned records (those of ownedTable whose key in ownedTag is
// key), then the current record of owner. A blank key owns nothing: a
// scope on blanks would take other records with it. When the owned records
// cannot all be deleted the error handler has told the user and the owner
// stays with whatever is left: false. The owner's table is selected after.
bool deleteWithOwned(data::Table& owner, const std::string& key, const char* ownedTable,
                     const char* ownedTag);

}  // namespace drav::clients
