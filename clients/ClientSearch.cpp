/*
 * Asks for client search criteria on the RICCLI form and turns the user's choice into one of four
 * results. Each input starts blank at the width of its CLIENTI field, or at a width of its own,
 * and is bound to a member of one SearchInput. After activateSearch returns, a list-all or cancel
 * choice returns at once. Any other choice passes the filled SearchInput to applySearch.
 */
#include "clients/ClientSearch.h"

#include "clients/Activities.h"
#include "clients/ClientRules.h"
#include "clients/ClientTemplates.h"
#include "data/access/RecordFields.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"

namespace drav::clients {

SearchResult ricerca(data::Table& t) {
    // The RICCLI template has to be registered before the dialog below is built from that name.
    registerClientTemplates();
    auto blank = [](const char* field) { return data::blankText("CLIENTI", field); };
    // The telephone, fax and note inputs have lengths of their own: parts of
    // a number, a few words of a memo.
    SearchInput in{blank("CLIENTE"),   blank("INDIRIZZO"), blank("CITTA"), blank("CAP"),
                   blank("PROVINCIA"), padTo("", 13),      padTo("", 13),  blank("PARTIVA"),
                   blank("CODFISC"),   blank("ATTIVITA"),  padTo("", 35)};
    ui::TDialog form(QString(), QStringLiteral("RICCLI"));
    // Ids 101 to 111 match the rows of the RICCLI template, and they follow the order of the
    // SearchInput members.
    new ui::TGet(101, ui::bindVar(in.cliente), form);
    new ui::TGet(102, ui::bindVar(in.indirizzo), form);
    new ui::TGet(103, ui::bindVar(in.citta), form);
    new ui::TGet(104, ui::bindVar(in.cap), form, {.mask = "99999"});
    new ui::TGet(105, ui::bindVar(in.provincia), form, {.mask = "@! AA"});
    new ui::TGet(106, ui::bindVar(in.telefono), form);
    new ui::TGet(107, ui::bindVar(in.fax), form);
    new ui::TGet(108, ui::bindVar(in.partiva), form, {.mask = "99999999999"});
    new ui::TGet(109, ui::bindVar(in.codfisc), form, {.mask = "@!"});
    // Activity is a drop-down fed by aAttiv(), matching the DropDownList row 110 of the template.
    new ui::TComboBox(110, ui::bindVar(in.attivita), aAttiv(), form, {.style = 3});
    new ui::TGet(111, ui::bindVar(in.note), form);
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    if (choice == ui::SearchChoice::AllListed) return SearchResult::AllListed;
    if (choice == ui::SearchChoice::Cancelled) return SearchResult::Cancelled;
    // Only a confirmed form reaches applySearch: Searched when it returns true, Unchanged
    // otherwise.
    return applySearch(in) ? SearchResult::Searched : SearchResult::Unchanged;
}

}  // namespace drav::clients
