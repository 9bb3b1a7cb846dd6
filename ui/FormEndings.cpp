/*
 * Runs a card or a search form with its standard buttons and turns the way it closed into a
 * result. activateCard adds confirm, cancel and button 203 and returns 0, 1 or 3. activateSearch
 * adds 203 as a cancelling button that clears the view, and it selects the listed table's slot
 * again once the form has closed.
 */
#include "ui/FormEndings.h"

#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "data/access/TableAccess.h"

#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"

namespace drav::ui {

int activateCard(TDialog& form, bool reopened, const std::function<void()>& init) {
    int confirmedBy = 0;
    TButton::confirm(form);
    TButton::cancel(form);
    new TButton(
        203,
        [&form, &confirmedBy] {
            confirmedBy = 3;
            form.Cargo = 1;
            form.end(1);
            // end(1) can leave the card open when a field rule fails, so nResult is checked right
            // after it.
            if (form.nResult != 1) confirmedBy = 0;  // a field rule kept the card open
        },
        form);
    const int result = form.activate({.valid = [&form] { return valid(form, true); },
                                      .init =
                                          [&form, reopened, &init] {
                                              // A card shown again starts as modified, so
                                              // cancelling it asks before the typing is thrown
                                              // away.
                                              form.lModify = reopened;
                                              if (init) init();
                                          }});
    if (result != 1) return 0;
    return confirmedBy == 3 ? 3 : 1;
}

SearchChoice activateSearch(TDialog& form, data::Table& listed) {
    TButton::confirm(form);
    TButton::cancel(form);
    bool allListed = false;
    new TButton(203,
                [&form, &allListed] {
                    allListed = true;
                    form.Cargo = 2;
                    form.end(2);
                },
                form, {.cancel = true});
    const int result = form.activate({.valid = [&form] { return valid(form, false); }});
    // The listed table is selected first, so that dbClearView clears its view.
    data::select(listed.slot());
    if (allListed) {
        data::dbClearView();
        return SearchChoice::AllListed;
    }
    return result == 1 ? SearchChoice::Search : SearchChoice::Cancelled;
}

}  // namespace drav::ui
