// Releases the station's locks on a table when the object goes, so that no
// lock outlives the operation that took it.
//
//   dbLock(t, false);
//   LockRelease release(t);                     // unlocked on every way out
//   ...; t.commit();
//
//   LockRelease guard(t, LockRelease::OnError);  // only when an error cuts in
//
// When an error unwinds, every lock is dropped without writing anything (the
// first error is the one that counts); on the normal way out, Always unlocks
// the table as unlock() does, committing what is pending.
#pragma once

namespace drav::data {

class Table;

class LockRelease {
public:
    enum When { Always, OnError };

    explicit LockRelease(Table& table, When when = Always);
    ~LockRelease() noexcept(false);
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;

private:
    Table& m_table;
    When m_when;
    int m_uncaught;
};

}  // namespace drav::data
