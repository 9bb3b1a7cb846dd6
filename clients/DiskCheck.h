// The free-space check before a register writes: the disk of the table's
// folder, with isFull's message when it is short.
#pragma once

#include "data/access/Table.h"
#include "data/access/TableAccess.h"

#include <string>

namespace drav::clients {

// True, after "Spazio sul disco insufficiente." (or "Disco non pronto."),
// when the table's folder cannot take a record safely.
inline bool diskFullFor(const data::Table& table) {
    const std::string& path = table.path();
    const size_t slash = path.find_last_of('/');
    return data::isFull(slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1));
}

}  // namespace drav::clients
