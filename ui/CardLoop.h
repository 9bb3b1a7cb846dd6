// The card cycle of every register: the card edits a copy of the record;
// a confirmed card is saved; a save the rules refuse (a duplicate, a full
// disk) shows the card again with what the user typed, counted as changed
// so that cancelling it asks before the typing is thrown away.
//
// A screen gives the card (which shows the values and returns the button
// that closed it, 0 when it was cancelled) and the save:
//
//   Recipient values = ...;
//   cardLoop(values,
//            [&](Recipient& v, bool reopened) { return showCard(v, reopened); },
//            [&](const Recipient& v) { return saveRecipient(*t, v, editing); });
#pragma once

#include "data/access/Table.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace drav::ui {

// The button that confirmed the saved card; 0 when the card was cancelled.
template <class Values>
int cardLoop(Values& values, const std::function<int(Values&, bool reopened)>& show,
             const std::function<bool(const Values&)>& save) {
    for (bool reopened = false;; reopened = true) {
        const int confirmedBy = show(values, reopened);
        if (confirmedBy == 0) return 0;
        if (save(values)) return confirmedBy;
    }
}

// The card cycle on the table's current record, or on a new one: the card
// starts from blank() when adding, else from the record read; show gets
// whether it adds; save gets the record number edited (none when adding).
// 0 when there is no record to edit or the card was cancelled, else the
// button that confirmed the saved card.
template <class Values>
int editRecord(data::Table& t, bool adding, const std::function<Values()>& blank,
               const std::function<Values(const data::Table&)>& read,
               const std::function<int(Values&, bool adding, bool reopened)>& show,
               const std::function<bool(const Values&, std::optional<uint32_t> editing)>& save) {
    if (!adding && t.eof()) return 0;
    Values values = adding ? blank() : read(t);
    std::optional<uint32_t> editing;
    if (!adding) editing = t.recno();
    return cardLoop<Values>(
        values, [&](Values& v, bool reopened) { return show(v, adding, reopened); },
        [&](const Values& v) { return save(v, editing); });
}

}  // namespace drav::ui
