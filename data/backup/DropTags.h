// Index files taken out of service before their table changes under them.
//
// A tag file is trusted by every station that opens it: its record numbers
// must be those of its table. Whatever renumbers or replaces a table (the
// maintenance's pack, a layout rebuild, a restore) therefore removes the
// table's tag files first, lastingly, and only a completed rebuild writes
// them again. Stopped at any point in between (a kill, a power cut, a full
// disk), the operation leaves tag files missing, and the start-up check
// runs the maintenance for a missing tag file: no station ever walks an
// index that no longer matches its table.
#pragma once

#include <string>
#include <vector>

namespace drav::data {

// Removes the file of each tag (tagFileName) in the folder ("" for the
// current one) and makes the removal lasting. A file that is not there is
// no failure.
void dropTagFiles(const std::vector<std::string>& tags, const std::string& folder = {});

// The tag names of every table of the schema.
std::vector<std::string> schemaTagNames();

}  // namespace drav::data
