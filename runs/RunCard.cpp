// Sections: notes form; the card; the card cycle.
#include "runs/RunCard.h"

#include "clients/ClientRules.h"
#include "clients/Clients.h"
#include "data/access/Slots.h"
#include "runs/Acconto.h"
#include "runs/Lib.h"
#include "runs/RunPrints.h"
#include "runs/RunRules.h"
#include "runs/RunTemplates.h"
#include "ui/CardLoop.h"
#include "ui/DbCombo.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TMultiGet.h"
#include "util/Clock.h"
#include "util/Messages.h"
#include "util/Text.h"
#include "util/Validate.h"

namespace drav::runs {

// ---- Notes form ---------------------------------------------------------------

std::string note(bool sender, const std::string& text) {
    registerRunTemplates();
    // The form edits a copy, so a cancelled form hands back the text it was given, untouched.
    std::string edited = text;
    ui::TDialog form(sender ? QStringLiteral("Note mittente") : QStringLiteral("Note destinatario"),
                     QStringLiteral("NOTE"));
    new ui::TMultiGet(101, ui::bindVar(edited), form, {.change = [&form] { form.lModify = true; }});
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); }});
    // Only a result of 1 returns the edited text; any other ending returns the text as passed in.
    return result == 1 ? edited : text;
}

// ---- The card -------------------------------------------------------------------

namespace {

QStringList courierItems() {
    QStringList items;
    // aPony's first entry is empty, so the first item lets the user clear a courier; fromLatin1
    // maps each byte to one character.
    for (const std::string& sigla : aPony()) items << QString::fromLatin1(trimRight(sigla));
    return items;
}

// The notes button shows whether there are notes.
void showNotes(ui::TBtnBmp& button, const std::string& notes) {
    button.setBitmap(isBlank(notes) ? QStringLiteral("NOTENO") : QStringLiteral("NOTESI"));
}

}  // namespace

// Builds the CORSA dialog with each control bound to a field of c, so c is edited in place. stored
// only decides whether a notes edit marks the form modified. The result comes from activateCard:
// scheda reads 0 as no save and 3 as save and print.
int runCard(Run& c, const Run& stored, bool adding, bool reopened) {
    registerRunTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("CORSA"));
    auto changed = [&form] { form.lModify = true; };
    auto filled = [](const std::string& s) { return !isBlank(s); };

    // Validation refuses a zero number, an empty date, and a time that isTime rejects.
    new ui::TGet(101, ui::bindVar(c.numero), form,
                 {.mask = "999", .valid = [&] { return c.numero != 0; }, .change = changed});
    new ui::TGet(102, ui::bindVar(c.data), form,
                 {.valid = [&] { return !c.data.isEmpty(); }, .change = changed});
    new ui::TGet(103, ui::bindVar(c.ora), form,
                 {.mask = "99:99", .valid = [&] { return isTime(c.ora); }, .change = changed});

    // The requester: filled only from the client list; emptied by Delete.
    ui::TGet* requester = nullptr;
    // The control is assigned first, so c.cliente already holds the new choice when the sender
    // lines are derived from it.
    auto requesterChanged = [&] {
        requester->assign();
        form.lModify = true;
        c.mittente = padTo(c.cliente, 35);
        // An emptied requester blanks the sender's address and town to 35 characters; a filled one
        // takes them from the client register.
        c.indmitt = isBlank(c.cliente) ? padTo("", 35) : clients::indMitt(c.cliente);
        c.citmitt = isBlank(c.cliente) ? padTo("", 35) : clients::citMitt(c.cliente);
        ui::refreshAll(form);
        if (!isBlank(c.cliente)) sospeso(c.cliente);
    };
    // A run may go without a requester only when the cash mark is set.
    requester = new ui::TGet(104, ui::bindVar(c.cliente), form,
                             {.valid = [&] { return filled(c.cliente) || c.contanti; },
                              .change = requesterChanged,
                              .readOnly = true});
    requester->lDelete = true;
    ui::pickList(*requester, 105, form);

    new ui::TGet(106, ui::bindVar(c.mittente), form,
                 {.valid = [&] { return filled(c.mittente); }, .change = changed});
    new ui::TGet(107, ui::bindVar(c.indmitt), form,
                 {.valid = [&] { return filled(c.indmitt); }, .change = changed});
    new ui::TGet(108, ui::bindVar(c.citmitt), form,
                 {.valid = [&] { return filled(c.citmitt); }, .change = changed});

    // The recipient: typed freely or picked; his filed address follows
    // every keystroke.
    ui::TGet* recipient = nullptr;
    auto recipientChanged = [&] {
        recipient->assign();
        form.lModify = true;
        // A name that is not filed blanks the address, town and telephone, replacing whatever was
        // typed there.
        c.inddest = indDest(c.destinat);
        c.citdest = citDest(c.destinat);
        c.teldest = telDest(c.destinat);
        for (int id : {111, 112, 113}) ui::item(form, id)->refresh();
    };
    recipient = new ui::TGet(109, ui::bindVar(c.destinat), form, {.change = recipientChanged});
    ui::pickList(*recipient, 110, form);
    new ui::TGet(111, ui::bindVar(c.inddest), form, {.change = changed});
    new ui::TGet(112, ui::bindVar(c.citdest), form, {.change = changed});
    new ui::TGet(113, ui::bindVar(c.teldest), form, {.change = changed});
    // Two digits, so a run costs 0 to 99 tickets, as BUONI's N 2 allows.
    new ui::TGet(114, ui::bindVar(c.buoni), form, {.mask = "99", .change = changed});
    new ui::TGet(115, ui::bindVar(c.numbuono), form, {.mask = "@!", .change = changed});

    // The couriers set their amounts.
    auto courierChanged = [&] {
        form.lModify = true;
        // calc gets the whole run, so the whole form is refreshed after it.
        calc(c);
        ui::refreshAll(form);
    };
    const QStringList couriers = courierItems();
    new ui::TComboBox(116, ui::bindVar(c.pony1), couriers, form,
                      {.change = courierChanged, .style = 3});
    // The first amount must be nonzero once a first courier is chosen; the second amount has no
    // such check.
    new ui::TGet(117, ui::bindVar(c.importo1), form,
                 {.mask = "@ZE 9,999.99",
                  .valid = [&] { return isBlank(c.pony1) || c.importo1 != 0; },
                  .change = changed});
    new ui::TComboBox(118, ui::bindVar(c.pony2), couriers, form,
                      {.change = courierChanged, .style = 3});
    new ui::TGet(119, ui::bindVar(c.importo2), form, {.mask = "@ZE 9,999.99", .change = changed});

    // The cash mark can be changed only on a new run; clearing it zeroes the cash amount and shows
    // the zero.
    new ui::TCheckBox(120, ui::bindVar(c.contanti), form,
                      {.change =
                           [&] {
                               form.lModify = true;
                               if (!c.contanti) {
                                   c.impcont = 0;
                                   ui::refreshAll(form);
                               }
                           },
                       .when = [adding] { return adding; }});
    // The cash amount can be edited only while the cash mark is set.
    new ui::TGet(121, ui::bindVar(c.impcont), form,
                 {.mask = "@ZE 999.99", .when = [&] { return c.contanti; }, .change = changed});
    new ui::TCheckBox(122, ui::bindVar(c.sospeso), form, {.change = changed});

    // The client register, where a missing client is added; the requester
    // is still picked from the list.
    new ui::TButton(
        204,
        [&] {
            clients::clienti();
            requester->setFocus();
        },
        form);

    // These are declared before the buttons exist so that each click handler, capturing by
    // reference, can reach its own button.
    ui::TBtnBmp* senderNotes = nullptr;
    ui::TBtnBmp* recipientNotes = nullptr;
    senderNotes = new ui::TBtnBmp(205, QStringLiteral("NOTENO"),
                                  [&] {
                                      c.notmitt = note(true, c.notmitt);
                                      showNotes(*senderNotes, c.notmitt);
                                      // The flag is set only when the notes differ from the filed
                                      // ones; editing them back to the filed text leaves the flag
                                      // as it was.
                                      if (c.notmitt != stored.notmitt) form.lModify = true;
                                      requester->setFocus();
                                  },
                                  form, {.toolTip = QStringLiteral("Note richiedente")});
    recipientNotes = new ui::TBtnBmp(206, QStringLiteral("NOTENO"),
                                     [&] {
                                         c.notdest = note(false, c.notdest);
                                         showNotes(*recipientNotes, c.notdest);
                                         if (c.notdest != stored.notdest) form.lModify = true;
                                         recipient->setFocus();
                                     },
                                     form, {.toolTip = QStringLiteral("Note destinatario")});

    // Both note buttons are built with NOTENO; this callback sets them from the notes that c
    // holds.
    return ui::activateCard(form, reopened, [&] {
        showNotes(*senderNotes, c.notmitt);
        showNotes(*recipientNotes, c.notdest);
    });
}

// ---- The card cycle ------------------------------------------------------------

Run newCard(data::Table& corse) {
    // A new run gets blank fields, today's date, the next number proNum gives for that date, and
    // the clock's time, e.g. "14:05".
    Run r = blankRun();
    r.data = Date::today();
    r.numero = proNum(corse, r.data);
    r.ora = Clock::now().toString(QStringLiteral("HH:mm")).toStdString();
    return r;
}

bool scheda(data::Table& t, bool adding) {
    // Editing with no current record opens no card.
    if (!adding && t.eof()) return false;
    // The table's slot is made current here, and again before returning, after the print and the
    // charge.
    data::select(t.slot());
    // stored stays as read for the notes comparison; values is the copy that cardLoop hands to the
    // card.
    const Run stored = adding ? newCard(t) : readRun(t);
    Run values = stored;
    std::optional<uint32_t> editing;
    // The record number is kept only when editing; a new run passes no record to saveRun.
    if (!adding) editing = t.recno();
    // The save callback succeeds only on SaveOutcome::Saved; a result of 0 means the card ended
    // without a save.
    const int confirmedBy = ui::cardLoop<Run>(
        values, [&](Run& v, bool reopened) { return runCard(v, stored, adding, reopened); },
        [&](const Run& v) { return saveRun(t, v, editing) == SaveOutcome::Saved; });
    if (confirmedBy == 0) return false;
    // The print and the charge use the record read back from t, not values.
    const Run saved = readRun(t);
    if (confirmedBy == 3) stampa2(saved);
    // The charge is offered only for a cash run with a first courier, and is made only when the
    // user agrees.
    if (saved.contanti && !isBlank(saved.pony1) &&
        msgAsk(QStringLiteral("Vuoi addebitare l'importo?"), 2))
        acconto(trimRight(saved.pony1), saved.impcont);
    data::select(t.slot());
    return true;
}

}  // namespace drav::runs
