// Guards of the register saves: the table's slot made current while the
// access operations act on it, and the table's locks released on every way
// out of a save.
#pragma once

#include "data/access/Slots.h"
#include "data/access/Table.h"

#include <exception>
#include <string>

namespace drav::clients {

// Makes a table's slot current for the lifetime of the object: the access
// operations (dbApp, nextCode, dbDel) act on the current table.
class SlotSelection {
public:
    explicit SlotSelection(int slot) : m_previous(data::currentSlot()) { data::select(slot); }
    ~SlotSelection() { data::select(m_previous); }
    SlotSelection(const SlotSelection&) = delete;
    SlotSelection& operator=(const SlotSelection&) = delete;

private:
    int m_previous;
};

// Releases every lock of the station on the table when it goes: after the
// commit on the normal way out, and without writing anything when an error
// cuts the save short (the first error is the one that counts).
class LockRelease {
public:
    explicit LockRelease(data::Table& t) : m_table(t), m_uncaught(std::uncaught_exceptions()) {}
    ~LockRelease() noexcept(false) {
        if (!m_table.isOpen()) return;
        if (std::uncaught_exceptions() > m_uncaught)
            (void)m_table.file().unlockAll();
        else
            m_table.unlock();
    }
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    data::Table& m_table;
    int m_uncaught;
};

// The folder of a table file: what the free-space check looks at.
inline std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace drav::clients
