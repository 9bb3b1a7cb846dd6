/*
 * Records how many exceptions are in flight when built, so the destructor tells an unwinding exit,
 * which drops all locks, from a normal one, which unlocks only when Always.
 */
#include "data/access/LockRelease.h"

#include "data/access/Table.h"

#include <exception>

namespace drav::data {

LockRelease::LockRelease(Table& table, When when)
    : m_table(table), m_when(when), m_uncaught(std::uncaught_exceptions()) {}

LockRelease::~LockRelease() noexcept(false) {
    if (!m_table.isOpen()) return;
    if (std::uncaught_exceptions() > m_uncaught)
        (void)m_table.file().unlockAll();
    else if (m_when == Always)
        m_table.unlock();
}

}  // namespace drav::data
