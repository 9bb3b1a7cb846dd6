// Sections: card; print; screen.
#include "clients/Couriers.h"

#include "clients/CardLoop.h"
#include "clients/Client.h"
#include "clients/CourierRules.h"
#include "clients/RegisterTemplates.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"

namespace drav::clients {

// ---- Card ----------------------------------------------------------------------

int courierCard(Courier& c, bool adding, bool reopened) {
    registerRegisterTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("PONY"));
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(101, ui::bindVar(c.nominativo), form,
                 {.valid = [&c] { return courierNameValid(c); }, .change = changed});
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
    new ui::TGet(111, ui::bindVar(c.costopony), form, {.mask = "@ZE 9.99", .change = changed});

    int confirmedBy = 0;
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    new ui::TButton(
        203,
        [&form, &confirmedBy] {
            // Validated and saved as "Conferma"; the print follows the save.
            confirmedBy = 3;
            form.Cargo = 1;
            form.end(1);
            if (form.nResult != 1) confirmedBy = 0;  // a field rule kept the card open
        },
        form);
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); },
                                      .init = [&form, reopened] { form.lModify = reopened; }});
    if (result != 1) return 0;
    return confirmedBy == 3 ? 3 : 1;
}

}  // namespace drav::clients
