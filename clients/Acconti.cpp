// Sections: templates; card; list print; screen.
#include "clients/Acconti.h"

#include "clients/Ricevuta.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "print/ListPrint.h"
#include "ui/CardLoop.h"
#include "ui/FormHelpers.h"
#include "ui/FormTemplate.h"
#include "ui/ListScreen.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TemplateLayouts.h"
#include "util/Cp1252.h"
#include "util/NumFormat.h"
#include "util/Text.h"

namespace drav::clients {
namespace {

// ---- Templates -----------------------------------------------------------------

// ACCONTI: list 101, buttons 201-206.
void accontiTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 262, 140, QStringLiteral("Acconti"));
    b.custom(101, QRect(6, 6, 190, 128));
    ui::listButtons(b, 202,
                    {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Stampa", "&Ricevuta"});
}

// ACCONTO: the advance card.
void accontoTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 196, 74);
    const int y =
        ui::labelledRows(b, {{"Data:", 101, 40}, {"Importo:", 102, 44}, {"Note:", 103, 130}},
                         {.x = 6, .y = 8, .labelWidth = 40});
    b.button(201, QStringLiteral("&Conferma"), QRect(48, y + 4, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(104, y + 4, 50, 15));
}

void registerAccontiTemplates() {
    ui::registerTemplate(QStringLiteral("ACCONTI"), accontiTemplate);
    ui::registerTemplate(QStringLiteral("ACCONTO"), accontoTemplate);
}

}  // namespace

// ---- Card ----------------------------------------------------------------------

int advanceCard(Advance& a, bool adding, bool reopened) {
    // The form below asks for the ACCONTO template by name, so the templates are registered here
    // too; the card can then be opened without going through the screen first.
    registerAccontiTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("ACCONTO"));
    // Every field's change handler marks the form as modified, so the form can tell an edited card
    // from an untouched one.
    auto changed = [&form] { form.lModify = true; };
    // Date and amount each carry a validator run on their own value; the note accepts any text.
    new ui::TGet(101, ui::bindVar(a.data), form,
                 {.valid = [&a] { return advanceDateValid(a); }, .change = changed});
    new ui::TGet(102, ui::bindVar(a.importo), form,
                 {.mask = "@ZE 9,999.99",
                  .valid = [&a] { return advanceAmountValid(a); },
                  .change = changed});
    new ui::TGet(103, ui::bindVar(a.note), form, {.change = changed});
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    // Confirming runs ui::valid over the whole form. At start the modified flag is set to
    // `reopened`, so a card reopened after a refused save already counts as changed.
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); },
                                      .init = [&form, reopened] { form.lModify = reopened; }});
    // Any result other than 1, such as cancel or closing the window, is returned as 0.
    return result == 1 ? 1 : 0;
}

namespace {

// Adds or edits an advance of the courier; an added one has its receipt
// printed at once. True when an advance was saved; the table stands on it.
bool scheda(data::Table& t, const std::string& sigla, bool adding) {
    // editRecord returns 0 when nothing was saved. The save step counts as done only when
    // saveAdvance answers SaveOutcome::Saved, so a refused save leaves confirmedBy at 0 and no
    // receipt is printed.
    const int confirmedBy = ui::editRecord<Advance>(
        t, adding, [] { return newAdvance(Date::today()); }, readAdvance, advanceCard,
        [&](const Advance& v, auto editing) {
            return saveAdvance(t, sigla, v, editing) == SaveOutcome::Saved;
        });
    if (confirmedBy == 0) return false;
    // Only a newly added advance gets its receipt at once. The amount is read back from the record
    // the table stands on, not from the card.
    if (adding) ricevuta(sigla, t.number("IMPORTO"));
    return true;
}

// ---- List print ----------------------------------------------------------------

void stampa(data::Table& t, const QString& name) {
    // The field index is looked up once and captured, so each printed row reads IMPORTO by index.
    const int importo = t.needField("IMPORTO");
    // The three trailing spaces match the column width below: the width of ezstr(0) plus 3, right
    // aligned.
    auto amount = [&t, importo] { return Value(ezstr(t.number(importo)) + "   "); };
    print::printListed(t, QStringLiteral("Stampa acconti di ") + name,
                       QStringLiteral("STAMPA ACCONTI DI ") + name.toUpper(), 10,
                       {{QStringLiteral("DATA"), {print::field(t, "DATA")}, 8},
                        {QStringLiteral("IMPORTO   "),
                         {amount},
                         static_cast<int>(ezstr(0).size()) + 3,
                         "",
                         print::Align::Right},
                        {QStringLiteral("NOTE"), {print::field(t, "NOTE")}, 50}});
}

// ---- Screen --------------------------------------------------------------------

void run(std::string_view code) {
    registerAccontiTemplates();
    const std::string sigla(code);
    const QString name = fromCp1252(trimBoth(nome(sigla)));
    // Opening ACCONTI and adding its tag come before the scope, which works on that order.
    data::ScopedTable acconti("ACCONTI");
    data::ordAdd("ACCONTI");
    data::Table& t = *acconti;
    const Value key(courierKey(sigla));
    // The scope runs from the courier's key to the same key, so only this courier's advances are
    // listed.
    t.setScope(key, key);
    // Places the list on the advance to show first, judged against today's date.
    goToOpeningAdvance(t, sigla, Date::today());

    const int importo = t.needField("IMPORTO");
    auto dateCell = ui::dateField(t, "DATA");
    auto amountCell = [&t, importo] { return Value(enstr(t.number(importo)) + " "); };
    ui::ListScreen screen(
        QStringLiteral("ACCONTI"), t,
        {{QStringLiteral("DATA"), dateCell, 56, ui::Justify::Left, ui::kDatePicture},
         {QStringLiteral("IMPORTO"), amountCell, 70, ui::Justify::Right},
         {QStringLiteral("NOTE"), ui::field(t, "NOTE")}},
        {.title = QStringLiteral("Acconti di ") + name, .typedSearch = false});
    using E = ui::ListScreen::Enabling;
    // Add and edit both go through scheda, which prints a receipt only for an added advance.
    screen.registerButtons([&](bool adding) { scheda(t, sigla, adding); }, [] { data::delRec(); });
    // NeedsRecord keeps print and receipt disabled while the scoped list is empty.
    screen.button(
        205, [&] { stampa(t, name); }, E::NeedsRecord);
    // Reprints the receipt for the amount of the advance under the cursor.
    screen.button(
        206, [&] { ricevuta(sigla, t.number(importo)); }, E::NeedsRecord);
    screen.run();
}

}  // namespace

void accontiScreen(std::string_view sigla) {
    // The screen runs inside a recovery point. run copies the courier code into its own string as
    // its first step.
    ui::ListScreen::recoveryPoint([sigla] { run(sigla); });
}

}  // namespace drav::clients
