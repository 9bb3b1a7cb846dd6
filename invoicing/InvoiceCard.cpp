// Sections: the client field; the card; copies and print; the sold book.
#include "invoicing/InvoiceCard.h"

#include "clients/Client.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/InvoicePrint.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceTemplates.h"
#include "ui/CardLoop.h"
#include "ui/DbCombo.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "util/NumFormat.h"

#include <QComboBox>
#include <QLineEdit>

namespace drav::invoicing {

using clients::trimBoth;

// ---- The client field ----------------------------------------------------------

ui::TGet* clientLookup(ui::TDialog& form, int fieldId, int buttonId, std::string& cliente,
                       std::function<void()> changed, bool required) {
    // The field is read-only, so the client is chosen through the pick list of buttonId and not
    // typed; a blank client fails validation only when the field is required.
    auto* field = new ui::TGet(
        fieldId, ui::bindVar(cliente), form,
        {.valid = [&cliente, required] { return !required || !clients::isBlank(cliente); },
         .change = changed,
         .readOnly = true});
    field->lDelete = true;
    ui::pickList(*field, buttonId, form);
    return field;
}

// ---- The card ------------------------------------------------------------------

namespace {

QString cardTitle(const Invoice& f, bool adding) {
    if (adding) return QStringLiteral("Aggiungi");
    // For invoice 12 of 5 March 2026 this gives "Modifica fattura n. 12 del 05/03/26"; the trim
    // drops the blanks that pad the number to five places.
    return QStringLiteral("Modifica fattura n. ") +
           QString::fromStdString(trimBoth(nstr(f.numero, NumField(5, 0)))) +
           QStringLiteral(" del ") +
           QString::fromStdString(f.data.toText(DateFormat::TwoDigitYear));
}

// The card of the values; the button that closed it (1 confirm, 3 print),
// 0 when cancelled.
int invoiceCard(Invoice& f, bool adding, bool reopened) {
    registerInvoiceTemplates();
    ui::TDialog form(cardTitle(f, adding), QStringLiteral("FATTURA"));
    auto changed = [&form] { form.lModify = true; };
    clientLookup(
        form, 101, 102, f.cliente,
        [&] {
            // A new client brings its own payment terms.
            f.pagamento = pagamento(f.cliente);
            form.lModify = true;
            ui::refreshAll(form);
        },
        true);
    // The date must be given and must not be later than today.
    new ui::TGet(103, ui::bindVar(f.data), form,
                 {.valid = [&f] { return !f.data.isEmpty() && f.data <= Date::today(); },
                  .change = changed});
    auto* terms = new ui::TComboBox(
        104, ui::bindVar(f.pagamento),
        {QString(), QStringLiteral("Rimessa diretta"), QStringLiteral("15 giorni data fattura"),
         QStringLiteral("30 giorni data fattura"), QStringLiteral("60 giorni data fattura"),
         QStringLiteral("90 giorni data fattura")},
        form, {.change = changed});
    // Terms typed by hand are held to 25 characters, the width of PAGAMENTO.
    if (QLineEdit* e = terms->combo()->lineEdit()) e->setMaxLength(25);
    // Line n (from 0) uses controls 105 + 3n to 107 + 3n, so the tenth line (n = 9) uses 132, 133
    // and 134.
    for (int n = 0; n < kLines; ++n) {
        InvoiceLine& l = f.lines[n];
        new ui::TGet(105 + 3 * n, ui::bindVar(l.quant), form,
                     {.mask = "@Z 999", .change = changed});
        new ui::TGet(106 + 3 * n, ui::bindVar(l.descr), form, {.change = changed});
        new ui::TGet(107 + 3 * n, ui::bindVar(l.impor), form,
                     {.mask = "@ZE 99,999.99", .change = changed});
    }

    return ui::activateCard(form, reopened);
}

}  // namespace

bool scheda(data::Table& t, bool adding) {
    // A new card starts from today's date, and an edit starts from the current record; the save
    // counts only when saveInvoice reports Saved.
    const int confirmedBy = ui::editRecord<Invoice>(
        t, adding, [] { return newInvoice(Date::today()); }, readInvoice, invoiceCard,
        [&](const Invoice& v, auto editing) {
            return saveInvoice(t, v, editing) == SaveOutcome::Saved;
        });
    // The print reads the record back from the table, so it shows what was saved, including a
    // number given on the first save.
    if (confirmedBy == 3) stampa2(readInvoice(t));
    return confirmedBy != 0;
}

// ---- Copies and print ----------------------------------------------------------

int copie() {
    registerInvoiceTemplates();
    // Three copies are offered; the mask allows a single digit, 0 to 9.
    double copies = 3;
    ui::TDialog form(QString(), QStringLiteral("COPIE"));
    new ui::TGet(101, ui::bindVar(copies), form, {.mask = "9"});
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    // A cancelled dialog gives 0, which stampa2 takes as nothing to print.
    if (form.activate({.valid = [&form] { return ui::valid(form, false); }}) != 1) return 0;
    return static_cast<int>(copies);
}

void stampa2(const Invoice& f) {
    const int copies = copie();
    if (copies <= 0) return;
    // Without invoice settings nothing is printed, even after the copies were asked for.
    const std::optional<InvoiceSettings> settings = invoiceSettings();
    if (!settings) return;
    printInvoice(f, copies, *settings);
}

// ---- The sold book -----------------------------------------------------------------

void fattura() {
    data::Table* clienti = data::findAlias("CLIENTI");
    data::Table* abbonam = data::findAlias("ABBONAM");
    // Both the client and the book tables must be open and on a record, and the client must be
    // marked for invoicing.
    if (!clienti || !abbonam || clienti->eof() || abbonam->eof()) return;
    const clients::Client client = clients::readClient(*clienti);
    if (!client.fattura) return;
    const SoldBook book{abbonam->number("TAGLIANDI"), abbonam->text("DALNUM"),
                        abbonam->text("ALNUM")};
    // The register is opened under a new alias of its own, apart from any FATTURE table already
    // open.
    data::ScopedTable fatture("FATTURE", data::getNewAlias());
    data::ordAdd("FATTURE");
    if (!issueBookInvoice(*fatture, client, book, Date::today())) return;
    // Printing only follows an issued invoice and uses the record the table is on after the issue.
    stampa2(readInvoice(*fatture));
}

}  // namespace drav::invoicing
