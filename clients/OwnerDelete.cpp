/*
 * Deletes a register record after the records it owns in another table. The owned delete runs only
 * for a non-blank key, and the owner's slot is selected again on both returns.
 */
#include "clients/OwnerDelete.h"

#include "data/access/KeyedAccess.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "util/Error.h"
#include "util/Text.h"

namespace drav::clients {

bool deleteWithOwned(data::Table& owner, const std::string& key, const char* ownedTable,
                     const char* ownedTag) {
    data::SlotSelection selected(owner.slot());
    if (!isBlank(key)) {
        try {
            data::deleteWithin(ownedTable, ownedTag, Value(key));
        } catch (const Abandoned&) {
            // On an abandoned owned delete the owner is reselected and left in place.
            data::select(owner.slot());
            return false;
        }
    }
    data::select(owner.slot());
    // The owner is deleted only once its owned records are gone, or when its key is blank.
    data::dbDel(true);
    return true;
}

}  // namespace drav::clients
