/*
 * Remembers the slot current at construction and selects it again on destruction; the int
 * constructor also selects the given slot in between.
 */
#include "data/access/SlotSelection.h"

#include "data/access/Slots.h"

namespace drav::data {

SlotSelection::SlotSelection() : m_previous(currentSlot()) {}

SlotSelection::SlotSelection(int slot) : m_previous(currentSlot()) {
    if (slot > 0) select(slot);
}

SlotSelection::~SlotSelection() {
    if (m_previous > 0) select(m_previous);
}

}  // namespace drav::data
