// Keeps the current slot for the lifetime of the object: the slot current
// when it was made is selected again on every way out, an error included.
// Given a slot, that slot is made current meanwhile, so that the access
// operations (dbApp, nextCode, dbDel...) act on that table:
//
//   SlotSelection selected(clienti.slot());   // CLIENTI current until the end
//   SlotSelection keep;                        // whatever is opened here
//
// The one guard of the kind: the screens, the browse list and the start-up
// check all use it.
#pragma once

namespace drav::data {

class SlotSelection {
public:
    // Keeps the current slot only.
    SlotSelection();
    // Selects the slot (nothing is selected for 0 or less).
    explicit SlotSelection(int slot);
    ~SlotSelection();
    SlotSelection(const SlotSelection&) = delete;
    SlotSelection& operator=(const SlotSelection&) = delete;

private:
    int m_previous;
};

}  // namespace drav::data
