/*
 * Runs the register search: registers the invoice templates, binds the RFATTURE form's number,
 * dates, due-date switch and client to a SearchInput, and turns a confirmed input into a view on
 * the table through searchCondition and dbSetView.
 */
#include "invoicing/InvoiceSearch.h"

#include "clients/Client.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/InvoiceCard.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTemplates.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"

namespace drav::invoicing {

SearchResult ricerca(data::Table& t) {
    registerInvoiceTemplates();
    SearchInput in;
    // The client starts as 35 blanks, the blank that searchCondition reads as not given.
    in.cliente = clients::padTo("", 35);
    ui::TDialog form(QString(), QStringLiteral("RFATTURE"));
    new ui::TGet(101, ui::bindVar(in.numero), form, {.mask = "@Z 99999"});
    new ui::TGet(102, ui::bindVar(in.dal), form);
    new ui::TGet(103, ui::bindVar(in.al), form);
    new ui::TCheckBox(104, ui::bindVar(in.scadenze), form);
    clientLookup(
        form, 105, 106, in.cliente, [] {}, false);
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    // "Tutte" and "Annulla" return before any condition is built; only a confirmed form reaches
    // searchCondition.
    if (choice == ui::SearchChoice::AllListed) return SearchResult::AllListed;
    if (choice == ui::SearchChoice::Cancelled) return SearchResult::Cancelled;
    const std::optional<data::ViewCondition> condition = searchCondition(in, Date::today());
    if (!condition) return SearchResult::Unchanged;
    data::dbSetView(*condition);
    return SearchResult::Searched;
}

}  // namespace drav::invoicing
