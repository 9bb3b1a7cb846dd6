/*
 * Saves a card whose identifier must be unique. It checks free disk, takes the whole-table lock
 * that a LockRelease holds until the commit, and runs the duplicate check only where a clash is
 * possible. It then restores or appends the record and lets write fill it.
 */
#include "clients/UniqueSave.h"

#include "clients/DiskCheck.h"
#include "data/access/LockRelease.h"
#include "data/access/SlotSelection.h"
#include "data/access/TableAccess.h"
#include "util/Messages.h"

namespace drav::clients {

SaveOutcome saveUnique(data::Table& t, std::optional<uint32_t> editing, const char* idField,
                       const std::string& id, const std::function<bool()>& taken,
                       const QString& duplicateMessage, const std::function<void()>& write) {
    if (diskFullFor(t)) {
        if (editing) t.goTo(*editing);
        return SaveOutcome::DiskFull;
    }
    data::SlotSelection selected(t.slot());
    // The lock is taken before the LockRelease exists, so a lock that fails leaves nothing for it
    // to release.
    data::dbLock(t, false);
    data::LockRelease release(t);

    bool check = true;
    if (editing) {
        t.goTo(*editing);
        // A record deleted meanwhile comes back with the save; its
        // identifier may have been filed again since.
        check = t.deleted() || t.text(idField) != id;
    }
    if (check && taken()) {
        if (editing) t.goTo(*editing);
        t.unlock();
        msgInfo(duplicateMessage);
        return SaveOutcome::Duplicate;
    }
    if (editing) {
        t.goTo(*editing);
        data::dbLock(t, true);
        t.recall();
    } else {
        data::dbApp();
    }
    write();
    t.commit();
    return SaveOutcome::Saved;
}

}  // namespace drav::clients
