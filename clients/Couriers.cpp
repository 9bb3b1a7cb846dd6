// Sections: card; print; screen.
#include "clients/Couriers.h"

#include "clients/Client.h"
#include "clients/CourierMoney.h"
#include "clients/CourierRules.h"
#include "clients/RegisterTemplates.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "print/GridLine.h"
#include "print/TFont.h"
#include "print/TPrinter.h"
#include "ui/CardLoop.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/ListScreen.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/Messages.h"

namespace drav::clients {

// ---- Card ----------------------------------------------------------------------

int courierCard(Courier& c, bool adding, bool reopened) {
    // Registers the PONY template the dialog below is built from.
    registerRegisterTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("PONY"));
    // Every input below reports edits through this, so any change to any of the eleven fields sets
    // lModify.
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(101, ui::bindVar(c.nominativo), form,
                 {.valid = [&c] { return courierNameValid(c); }, .change = changed});
    // saveCourier capitalises and pads the code itself, whatever this mask lets through.
    new ui::TGet(102, ui::bindVar(c.sigla), form,
                 {.mask = "@!", .valid = [&c] { return courierCodeValid(c); }, .change = changed});
    new ui::TGet(103, ui::bindVar(c.indirizzo), form, {.change = changed});
    new ui::TGet(104, ui::bindVar(c.citta), form, {.change = changed});
    new ui::TGet(105, ui::bindVar(c.cap), form, {.mask = "99999", .change = changed});
    new ui::TGet(106, ui::bindVar(c.telefono), form, {.change = changed});
    new ui::TGet(107, ui::bindVar(c.cellulare), form, {.change = changed});
    new ui::TGet(
        108, ui::bindVar(c.partiva), form,
        {.mask = "99999999999", .valid = [&c] { return courierVatValid(c); }, .change = changed});
    new ui::TGet(
        109, ui::bindVar(c.codfisc), form,
        {.mask = "@!", .valid = [&c] { return courierFiscalValid(c); }, .change = changed});
    new ui::TGet(110, ui::bindVar(c.documento), form, {.change = changed});
    // The rate is numeric; 0 stands for no rate of the courier's own.
    new ui::TGet(111, ui::bindVar(c.costopony), form, {.mask = "@ZE 9.99", .change = changed});

    // reopened goes to activateCard unchanged, and its result is what scheda checks.
    return ui::activateCard(form, reopened);
}

// ---- Print ---------------------------------------------------------------------

void stampaPony(const Courier& c) {
    print::TPrinter printer(QStringLiteral("Stampa scheda pony"), true);
    print::TFont font(printer, QStringLiteral("Arial"), 10);
    // The whole card goes on a single page between startPage and endPage, before endPrint.
    printer.startPage();
    // The same font serves both arguments of printGridLines.
    print::printGridLines(courierCardLines(c, Date::today()), printer, font, font);
    printer.endPage();
    printer.endPrint();
}

// ---- Screen --------------------------------------------------------------------

namespace {

bool scheda(data::Table& t, bool adding) {
    // Only SaveOutcome::Saved counts as a save for editRecord; a refused code check does not.
    const int confirmedBy = ui::editRecord<Courier>(
        t, adding, newCourier, readCourier, courierCard, [&](const Courier& v, auto editing) {
            return saveCourier(t, v, editing) == SaveOutcome::Saved;
        });
    // After "&Stampa" the card is printed as read back from the table. That is the saved record,
    // not the typed values.
    if (confirmedBy == 3) stampaPony(readCourier(t));
    // Cancelled gives false; both confirmations give true.
    return confirmedBy != 0;
}

void elimina(data::Table& t) {
    if (t.eof()) return;
    if (!msgAsk(QStringLiteral("Confermi la cancellazione?"), 2)) return;
    deleteCourier(t);
}

// The code of the current courier; empty with no courier listed.
std::string currentCode(data::Table& t) {
    // The padding is trimmed so the money functions get the bare code. At end of file they get the
    // empty string.
    return t.eof() ? std::string() : trimRight(t.text("SIGLA"));
}

void run() {
    registerRegisterTemplates();
    data::ScopedTable ponyTable("PONY");
    data::ordAdd("PONY");
    // saveCourier's code check seeks through SIGLE, so it is added too, but the focus goes back to
    // PONY for the list.
    data::ordAdd("SIGLE");
    data::ordSetFocus("PONY");
    data::Table& t = *ponyTable;
    t.goTop();
    ui::ListScreen screen(QStringLiteral("PONYS"), t,
                          {{QStringLiteral("PONY"), ui::field(t, "NOMINATIVO"), 400},
                           {QStringLiteral("SIGLA"), ui::field(t, "SIGLA")}});
    using E = ui::ListScreen::Enabling;
    screen.registerButtons([&](bool adding) { scheda(t, adding); }, [&] { elimina(t); });
    // The advances work also with no courier listed, on the empty code.
    screen.button(205, [&] { acconti(currentCode(t)); });
    // The pay statement needs a listed courier, unlike the advances button.
    screen.button(
        206, [&] { pagamenti(currentCode(t)); }, E::NeedsRecord);
    screen.run();
}

}  // namespace

void pony() {
    ui::ListScreen::recoveryPoint(run);
}

}  // namespace drav::clients
