/*
 * Builds the client card as a dialog whose controls are bound to the members of one Client, so
 * what the user types lands in the caller's copy, then runs it through the shared card loop. Every
 * control marks the form modified. The validations require a non-blank identifier and first
 * company line, and a VAT number and tax code that are blank or pass isIva and isCod. scheda
 * drives a whole add or edit through ui::editRecord, filling the card with newClient or readClient
 * and storing it with saveClient, and prints the saved card when the loop ends with 3.
 */
#include "clients/ClientCard.h"

#include "clients/Activities.h"
#include "clients/ClientPrints.h"
#include "clients/ClientRules.h"
#include "clients/ClientTemplates.h"
#include "ui/CardLoop.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TMultiGet.h"
#include "util/Validate.h"

#include <QComboBox>
#include <QLineEdit>

namespace drav::clients {

int clientCard(Client& c, bool adding, bool reopened) {
    registerClientTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("CLIENTE"));
    auto changed = [&form] { form.lModify = true; };
    auto filled = [](const std::string& s) { return !isBlank(s); };

    new ui::TGet(101, ui::bindVar(c.cliente), form,
                 {.valid = [&] { return filled(c.cliente); },
                  .change = changed,
                  .lostFocus =
                      [&] {
                          // The identifier is usually the company name too.
                          if (isBlank(c.ragsoc[0]) && !isBlank(c.cliente)) {
                              c.ragsoc[0] = c.cliente;
                              ui::refreshAll(form);
                          }
                      }});
    new ui::TGet(102, ui::bindVar(c.ragsoc[0]), form,
                 {.valid = [&] { return filled(c.ragsoc[0]); }, .change = changed});
    // Controls 103 to 106: i = 1 gives 103 for ragsoc[1], i = 4 gives 106 for ragsoc[4].
    for (int i = 1; i < 5; ++i)
        new ui::TGet(102 + i, ui::bindVar(c.ragsoc[i]), form, {.change = changed});
    new ui::TGet(107, ui::bindVar(c.indirizzo), form, {.change = changed});
    new ui::TGet(108, ui::bindVar(c.citta), form, {.change = changed});
    new ui::TGet(109, ui::bindVar(c.cap), form, {.mask = "99999", .change = changed});
    new ui::TGet(110, ui::bindVar(c.provincia), form, {.mask = "@! AA", .change = changed});
    new ui::TGet(111, ui::bindVar(c.telefono), form, {.change = changed});
    new ui::TGet(112, ui::bindVar(c.fax), form, {.change = changed});
    // Eleven digits fill PARTIVA's width; a blank value passes, so the number is optional.
    new ui::TGet(113, ui::bindVar(c.partiva), form,
                 {.mask = "99999999999",
                  .valid = [&] { return isBlank(c.partiva) || isIva(c.partiva); },
                  .change = changed});
    new ui::TGet(114, ui::bindVar(c.codfisc), form,
                 {.mask = "@!",
                  .valid = [&] { return isBlank(c.codfisc) || isCod(c.codfisc); },
                  .change = changed});
    // The choices are read afresh from ATTIVITA each time the card is built.
    new ui::TComboBox(115, ui::bindVar(c.attivita), aAttiv(), form,
                      {.change = changed, .style = 3});
    new ui::TCheckBox(116, ui::bindVar(c.fattura), form, {.change = changed});
    // The pictures' widths match the fields: 99.99 for costoclie (N 5,2), 9.99 for costopony (N
    // 4,2).
    new ui::TGet(117, ui::bindVar(c.costoclie), form, {.mask = "@ZE 99.99", .change = changed});
    new ui::TGet(118, ui::bindVar(c.costopony), form, {.mask = "@ZE 9.99", .change = changed});
    new ui::TCheckBox(122, ui::bindVar(c.fisso), form, {.change = changed});
    auto* pagamento = new ui::TComboBox(
        119, ui::bindVar(c.pagamento),
        {QString(), QStringLiteral("Rimessa diretta"), QStringLiteral("15 giorni data fattura"),
         QStringLiteral("30 giorni data fattura"), QStringLiteral("60 giorni data fattura"),
         QStringLiteral("90 giorni data fattura")},
        form, {.change = changed});
    // The editable line is capped at PAGAMENTO's 25 characters; the check covers a combo that has
    // no line edit.
    if (QLineEdit* e = pagamento->combo()->lineEdit()) e->setMaxLength(25);
    new ui::TMultiGet(120, ui::bindVar(c.fatturaz), form, {.change = changed});
    new ui::TMultiGet(121, ui::bindVar(c.note), form, {.change = changed});

    return ui::activateCard(form, reopened);
}

bool scheda(data::Table& t, bool adding) {
    const int confirmedBy = ui::editRecord<Client>(
        t, adding, newClient, readClient, clientCard, [&](const Client& v, auto editing) {
            return saveClient(t, v, editing) == SaveOutcome::Saved;
        });
    // The printed card is read back from the table, which stands on the saved record, rather than
    // taken from the card.
    if (confirmedBy == 3) stampa2(readClient(t));
    // Any non-zero ending counts as confirmed, the print ending 3 included.
    return confirmedBy != 0;
}

}  // namespace drav::clients
