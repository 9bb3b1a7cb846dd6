/*
 * Shows the RICCOR search form over the runs table and applies what the user typed. ricerca fills
 * a RunSearch with blank fields and binds each one to the control whose id the RICCOR template
 * places. It then hands the dialog to ui::activateSearch, and the table is touched only when that
 * call returns neither AllListed nor Cancelled. The result tells the caller which of the three
 * ways the form ended.
 */
#include "runs/RunSearch.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Lib.h"
#include "runs/RunTemplates.h"
#include "ui/DbCombo.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "util/Text.h"
#include "util/Validate.h"

namespace drav::runs {

SearchResult ricerca(data::Table& t) {
    // The dialog below is built from the RICCOR template by name, so the templates must be
    // registered before it is constructed.
    registerRunTemplates();
    // Each text field starts as blanks at the width its input edits. For example, the time gets
    // five characters, the width of the "99:99" mask.
    RunSearch in{.numero = 0,
                 .data = Date(),
                 .ora = padTo("", 5),
                 .cliente = padTo("", 35),
                 .mittente = padTo("", 35),
                 .destinat = padTo("", 35),
                 .pony = padTo("", 4),
                 .numbuono = padTo("", 8)};
    ui::TDialog form(QString(), QStringLiteral("RICCOR"));
    new ui::TGet(101, ui::bindVar(in.numero), form, {.mask = "999"});
    new ui::TGet(102, ui::bindVar(in.data), form);
    new ui::TGet(103, ui::bindVar(in.ora), form,
                 {.mask = "99:99", .valid = [&] {
                      // Accepts an untouched input, the bare separator left by an empty "99:99"
                      // mask (trimmed "  :  " is ":"), or a real time.
                      return isBlank(in.ora) || trimBoth(in.ora) == ":" || isTime(in.ora);
                  }});
    ui::TGet* requester = new ui::TGet(104, ui::bindVar(in.cliente), form);
    requester->lDelete = true;
    // Ties the requester input 104 to the DBCOMBO bitmap button 105 that the template puts right
    // after it.
    ui::pickList(*requester, 105, form);
    new ui::TGet(106, ui::bindVar(in.mittente), form);
    new ui::TGet(107, ui::bindVar(in.destinat), form);
    QStringList couriers;
    // Padding is trimmed off each courier code so the combo shows bare entries.
    for (const std::string& sigla : aPony()) couriers << QString::fromLatin1(trimRight(sigla));
    new ui::TComboBox(108, ui::bindVar(in.pony), couriers, form, {.style = 3});
    new ui::TGet(109, ui::bindVar(in.numbuono), form, {.mask = "@!"});
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    if (choice == ui::SearchChoice::AllListed) return SearchResult::AllListed;
    if (choice == ui::SearchChoice::Cancelled) return SearchResult::Cancelled;
    // Reached only when the user confirmed the form; the table's search is replaced by what the
    // inputs give.
    applySearch(t, in);
    return SearchResult::Applied;
}

}  // namespace drav::runs
