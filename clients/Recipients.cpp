// Sections: card; search; prints; screen.
#include "clients/Recipients.h"

#include "clients/Activities.h"
#include "clients/RecipientRules.h"
#include "clients/RegisterTemplates.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "print/GridLine.h"
#include "print/ListPrint.h"
#include "print/TFont.h"
#include "print/TPrinter.h"
#include "ui/CardLoop.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/ListScreen.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "util/Error.h"
#include "util/Messages.h"

namespace drav::clients {

// ---- Card ----------------------------------------------------------------------

int recipientCard(Recipient& r, bool adding, bool reopened) {
    // Registering the templates first makes sure DESTINATARIO exists when the dialog is built;
    // registering again only replaces them.
    registerRegisterTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("DESTINATARIO"));
    // Every input marks the form modified when it changes; only input 101 also has a validity
    // rule, which refuses a blank name.
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(101, ui::bindVar(r.cliente), form,
                 {.valid = [&r] { return recipientNameValid(r); }, .change = changed});
    new ui::TGet(102, ui::bindVar(r.indirizzo), form, {.change = changed});
    new ui::TGet(103, ui::bindVar(r.citta), form, {.change = changed});
    // The mask allows five digits, the width of CAP.
    new ui::TGet(104, ui::bindVar(r.cap), form, {.mask = "99999", .change = changed});
    new ui::TGet(105, ui::bindVar(r.telefono), form, {.change = changed});
    new ui::TComboBox(106, ui::bindVar(r.attivita), aAttiv(), form,
                      {.change = changed, .style = 3});

    // The code from activateCard is returned unchanged to editRecord.
    return ui::activateCard(form, reopened);
}

namespace {

bool scheda(data::Table& t, bool adding) {
    // editRecord receives the blank factory, the reader, the card and a save callback; the
    // callback reports success only when saveRecipient returns Saved, so any other outcome counts
    // as a refused save.
    const int confirmedBy =
        ui::editRecord<Recipient>(t, adding, newRecipient, readRecipient, recipientCard,
                                  [&](const Recipient& v, auto editing) {
                                      return saveRecipient(t, v, editing) == SaveOutcome::Saved;
                                  });
    // A 3 means the card was confirmed with &Stampa; the card is printed from the record the table
    // now stands on, which is the saved one after a successful save.
    if (confirmedBy == 3) stampaDestinatario(readRecipient(t));
    // Only a cancel (0) gives false; confirming with either button gives true.
    return confirmedBy != 0;
}

// ---- Search --------------------------------------------------------------------

void ricerca(data::Table& t) {
    registerRegisterTemplates();
    // The inputs start blank, padded to their fields' widths.
    RecipientSearch in = newRecipientSearch();
    ui::TDialog form(QString(), QStringLiteral("RICDEST"));
    new ui::TGet(101, ui::bindVar(in.cliente), form);
    new ui::TGet(102, ui::bindVar(in.indirizzo), form);
    new ui::TGet(103, ui::bindVar(in.citta), form);
    new ui::TGet(104, ui::bindVar(in.cap), form, {.mask = "99999"});
    new ui::TGet(105, ui::bindVar(in.telefono), form);
    new ui::TComboBox(106, ui::bindVar(in.attivita), aAttiv(), form, {.style = 3});
    // The table is handed to activateSearch along with the form; only the Search choice applies
    // the inputs here.
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    // The result is ignored: with every input blank the list is simply left as it was.
    if (choice == ui::SearchChoice::Search) applyRecipientSearch(in);
}

}  // namespace

// ---- Prints --------------------------------------------------------------------

void stampaDestinatari(data::Table& t) {
    using print::field;
    const int telefono = t.needField("TELEFONO");
    // The phone is cut to 13 characters, the width of TELEFONO, so it fits its 15-wide column.
    auto phone = [&t, telefono] { return Value(t.text(telefono).substr(0, 13)); };
    print::printListed(
        t, QStringLiteral("Stampa tabulato destinatari"),
        QStringLiteral("STAMPA TABULATO DESTINATARI"), 8,
        {
            {QStringLiteral("DESTINATARIO"), {field(t, "CLIENTE")}, 25},
            {QStringLiteral("INDIRIZZO"), {field(t, "INDIRIZZO")}, 25},
            {QStringLiteral("CITTA' E CAP"), {field(t, "CITTA"), field(t, "CAP")}, 25},
            {QStringLiteral("TELEFONO"), {phone}, 15},
            {QStringLiteral("ATTIVITA'"), {field(t, "ATTIVITA")}, 25},
        });
}

void stampaDestinatario(const Recipient& r) {
    print::TPrinter printer(QStringLiteral("Stampa scheda destinatario"), true);
    print::TFont font(printer, QStringLiteral("Arial"), 10);
    // The card fills one page: startPage and endPage bracket the grid lines, and endPrint finishes
    // the job.
    printer.startPage();
    print::printGridLines(recipientCardLines(r, Date::today()), printer, font, font);
    printer.endPage();
    printer.endPrint();
}

// ---- Screen --------------------------------------------------------------------

namespace {

void run() {
    registerRegisterTemplates();
    // The ScopedTable keeps DESTINAT open for the life of run; ordAdd adds its tag, which
    // saveRecipient's lookup needs.
    data::ScopedTable destinat("DESTINAT");
    data::ordAdd("DESTINAT");
    data::Table& t = *destinat;
    // The list opens on the first record in tag order.
    t.goTop();
    ui::ListScreen screen(QStringLiteral("DESTINATARI"), t,
                          {{QStringLiteral("DESTINATARI"), ui::field(t, "CLIENTE")}},
                          {.countTitle = QStringLiteral("Destinatari")});
    using E = ui::ListScreen::Enabling;
    // Add and modify both go through scheda; delete calls delRec on the current table.
    screen.registerButtons([&](bool adding) { scheda(t, adding); }, [] { data::delRec(); });
    screen.button(205, [&] { ricerca(t); });
    // The print button is enabled only when a record is under the list.
    screen.button(
        206, [&] { stampaDestinatari(t); }, E::NeedsRecord);
    screen.run();
}

}  // namespace

void destinatari() {
    // The screen runs under ListScreen::recoveryPoint instead of being called directly.
    ui::ListScreen::recoveryPoint(run);
}

}  // namespace drav::clients
