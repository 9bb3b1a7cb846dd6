// The endings every register shares: the closing buttons of a card and of a
// search form, and how the screen learns which one closed the form.
#pragma once

#include <functional>

namespace drav::data {
class Table;
}

namespace drav::ui {

class TDialog;

// Binds "&Conferma" (201), "&Annulla" (202) and 203, which saves the card as
// "Conferma" does and asks for the card's print once it is saved; then shows
// the card. The card starts unchanged, or changed when it is shown again
// after a refused save (so cancelling it asks before the typing is lost);
// init runs after that, before the card shows.
// Returns 0 when the card was cancelled, 1 when confirmed, 3 when confirmed
// for print: the button cardLoop hands back.
int activateCard(TDialog& form, bool reopened, const std::function<void()>& init = {});

enum class SearchChoice { Cancelled, Search, AllListed };

// Binds "&Conferma", "&Annulla" and 203, which closes the form as a cancel
// but asks for every record to be listed again; then shows the search form.
// The listed table is selected again afterwards (the form's look-ups may
// have selected others), and its view dropped when every record is asked.
SearchChoice activateSearch(TDialog& form, data::Table& listed);

}  // namespace drav::ui
