// The save of a register card whose identifier is unique among the live
// records (a recipient's name, a courier's code): the disk check, the
// whole-table lock from the duplicate check to the commit, and the edited
// record brought back when another station deleted it meanwhile.
#pragma once

#include "clients/ClientRules.h"
#include "data/access/Table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace drav::clients {

// idField holds the identifier as stored; taken() tells whether a live
// record already has card's identifier (it may move the table); write()
// writes the card into the current record, which is locked. The duplicate
// check runs when adding, when the identifier changed, and when the edited
// record was deleted meanwhile; a duplicate shows the message and writes
// nothing. Afterwards the table stands on the saved record (on the edited
// one after a refusal).
SaveOutcome saveUnique(data::Table& t, std::optional<uint32_t> editing, const char* idField,
                       const std::string& id, const std::function<bool()>& taken,
                       const QString& duplicateMessage, const std::function<void()>& write);

}  // namespace drav::clients
