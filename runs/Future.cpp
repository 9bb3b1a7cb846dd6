// Sections: the people of a form; the card; the generator; the search; the
// list print; the screen.
#include "runs/Future.h"

#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "print/ListPrint.h"
#include "runs/Attualizza.h"
#include "runs/FutureRules.h"
#include "runs/FutureTemplates.h"
#include "runs/Lib.h"
#include "runs/RunCard.h"
#include "ui/CardLoop.h"
#include "ui/DbCombo.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/ListScreen.h"
#include "ui/Resources.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "util/Error.h"
#include "util/NumFormat.h"
#include "util/Text.h"
#include "util/Validate.h"

#include <QPushButton>

namespace drav::runs {
namespace {

// ---- The people of a form -------------------------------------------------------

// The notes button shows whether there are notes.
void showNotes(ui::TBtnBmp& button, const std::string& notes) {
    // A blank or all-space note shows NOTENO, anything else NOTESI.
    const QString name = isBlank(notes) ? QStringLiteral("NOTENO") : QStringLiteral("NOTESI");
    button.cBitmap = name;
    // cBitmap is set in every case; the icon and the dravBitmap property only when the widget
    // really is a push button.
    if (auto* b = qobject_cast<QPushButton*>(button.widget())) {
        b->setIcon(ui::bitmapIcon(name));
        b->setProperty("dravBitmap", name);
    }
}

// The ids of the requester, sender, recipient and payment controls of a form.
struct PeopleIds {
    // Aggregate order matters: the callers pass the thirteen ids as a braced list in exactly this
    // order.
    int requester, requesterList, mittente, indmitt, citmitt;
    int recipient, recipientList, inddest, citdest, teldest;
    int buoni, contanti, impcont;
};

// The controls that the card and the generator share: the requester picked
// from the client list (the sender follows him), the recipient typed or
// picked (his filed address follows every keystroke), the two notes, the
// tickets and the cash. Returns the notes buttons, shown when the form starts.
struct PeopleControls {
    ui::TBtnBmp* senderNotes = nullptr;
    ui::TBtnBmp* recipientNotes = nullptr;
};

// The closures made here keep references to form, c and stored, so all three must outlive the
// form's activation. Both callers create them before the form and keep them past it.
PeopleControls bindPeople(ui::TDialog& form, Run& c, const Run& stored, const PeopleIds& id,
                          bool ticketsRequired) {
    auto changed = [&form] { form.lModify = true; };
    auto filled = [](const std::string& s) { return !isBlank(s); };

    auto* requester = new ui::TGet(id.requester, ui::bindVar(c.cliente), form, {.readOnly = true});
    ui::pickList(*requester, id.requesterList, form);
    requester->lDelete = true;
    // assign() is called first so that c.cliente holds the picked value before the sender is
    // derived from it. A cleared requester leaves 35 blanks in the sender's address and town, and
    // a picked one fills them from the client file. The whole form is then refreshed, so the
    // sender controls show the new values.
    requester->bChange = [&c, &form, requester] {
        requester->assign();
        form.lModify = true;
        c.mittente = padTo(c.cliente, 35);
        c.indmitt = isBlank(c.cliente) ? padTo("", 35) : clients::indMitt(c.cliente);
        c.citmitt = isBlank(c.cliente) ? padTo("", 35) : clients::citMitt(c.cliente);
        ui::refreshAll(form);
    };

    // The three sender fields must each be non-blank for the form to be valid.
    new ui::TGet(id.mittente, ui::bindVar(c.mittente), form,
                 {.valid = [&c, filled] { return filled(c.mittente); }, .change = changed});
    new ui::TGet(id.indmitt, ui::bindVar(c.indmitt), form,
                 {.valid = [&c, filled] { return filled(c.indmitt); }, .change = changed});
    new ui::TGet(id.citmitt, ui::bindVar(c.citmitt), form,
                 {.valid = [&c, filled] { return filled(c.citmitt); }, .change = changed});

    auto* recipient = new ui::TGet(id.recipient, ui::bindVar(c.destinat), form);
    // Copied by value because id refers to the caller's braced temporary, which is gone by the
    // time a keystroke runs the lambda.
    const PeopleIds ids = id;
    recipient->bChange = [&c, &form, recipient, ids] {
        recipient->assign();
        form.lModify = true;
        // On every change the recipient's filed address, town and phone are looked up by name and
        // overwrite whatever was typed there. Only those three controls are refreshed.
        c.inddest = indDest(c.destinat);
        c.citdest = citDest(c.destinat);
        c.teldest = telDest(c.destinat);
        for (int n : {ids.inddest, ids.citdest, ids.teldest}) ui::item(form, n)->refresh();
    };
    ui::pickList(*recipient, id.recipientList, form);
    new ui::TGet(id.inddest, ui::bindVar(c.inddest), form, {.change = changed});
    new ui::TGet(id.citdest, ui::bindVar(c.citdest), form, {.change = changed});
    new ui::TGet(id.teldest, ui::bindVar(c.teldest), form, {.change = changed});

    ui::TGetArgs tickets{.mask = "99", .change = changed};
    // Only the generator passes true, so only there does a zero ticket count fail validation.
    if (ticketsRequired) tickets.valid = [&c] { return c.buoni != 0; };
    new ui::TGet(id.buoni, ui::bindVar(c.buoni), form, tickets);
    // Unticking cash zeroes the amount and refreshes the form so the cleared amount shows. Ticking
    // it only marks the form modified.
    new ui::TCheckBox(id.contanti, ui::bindVar(c.contanti), form, {.change = [&c, &form] {
                          form.lModify = true;
                          if (!c.contanti) {
                              c.impcont = 0;
                              ui::refreshAll(form);
                          }
                      }});
    // The amount can be entered only while cash is ticked.
    new ui::TGet(id.impcont, ui::bindVar(c.impcont), form,
                 {.mask = "@ZE 999.99", .when = [&c] { return c.contanti; }, .change = changed});

    PeopleControls controls;
    // Both forms use the fixed ids 203 and 204 for the notes buttons, outside PeopleIds. Each
    // button starts on NOTENO and is set from the notes in the form's init.
    controls.senderNotes = new ui::TBtnBmp(203, QStringLiteral("NOTENO"), {}, form,
                                           {.toolTip = QStringLiteral("Note richiedente")});
    controls.recipientNotes = new ui::TBtnBmp(204, QStringLiteral("NOTENO"), {}, form,
                                              {.toolTip = QStringLiteral("Note destinatario")});
    ui::TBtnBmp* senderNotes = controls.senderNotes;
    ui::TBtnBmp* recipientNotes = controls.recipientNotes;
    // The form counts as modified only when the edited notes differ from the stored ones. For the
    // generator, stored is a blank model, so any note marks the form. Focus then goes back to the
    // requester.
    senderNotes->bAction = [&c, &stored, &form, senderNotes, requester] {
        c.notmitt = note(true, c.notmitt);
        showNotes(*senderNotes, c.notmitt);
        if (c.notmitt != stored.notmitt) form.lModify = true;
        requester->setFocus();
    };
    recipientNotes->bAction = [&c, &stored, &form, recipientNotes, recipient] {
        c.notdest = note(false, c.notdest);
        showNotes(*recipientNotes, c.notdest);
        if (c.notdest != stored.notdest) form.lModify = true;
        recipient->setFocus();
    };
    return controls;
}

// ---- The card -------------------------------------------------------------------

// The card on its own: 1 when confirmed, 0 when cancelled.
int futureCard(Run& c, const Run& stored, bool adding, bool reopened) {
    // The templates are registered before the dialog is built from FUTURA.
    registerFutureTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("FUTURA"));
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(
        101, ui::bindVar(c.data), form,
        {.valid = [&c] { return validFutureDate(c.data, Date::today()); }, .change = changed});
    new ui::TGet(102, ui::bindVar(c.ora), form,
                 {.mask = "99:99", .valid = [&c] { return isTime(c.ora); }, .change = changed});
    // Ids 103 to 115, in PeopleIds order; tickets are not required on the card.
    const PeopleControls people = bindPeople(
        form, c, stored, {103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}, false);
    // The requester may be left empty on a cash run only.
    ui::TGet* requester = static_cast<ui::TGet*>(ui::item(form, 103));
    // Replaces any requester validation set so far, so this rule is the one that applies on the
    // card.
    requester->bValid = [&c] { return !isBlank(c.cliente) || c.contanti; };
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    // init sets lModify from reopened. A card reopened after a failed save therefore still counts
    // as changed.
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); },
                                      .init =
                                          [&] {
                                              form.lModify = reopened;
                                              showNotes(*people.senderNotes, c.notmitt);
                                              showNotes(*people.recipientNotes, c.notdest);
                                          }});
    // Any result other than 1 reads as cancelled.
    return result == 1 ? 1 : 0;
}

// SCHEDA of the scheduled runs: the current run (adding: a new one) edited
// and saved when confirmed. Editing without a current run opens nothing.
void scheda(data::Table& t, bool adding) {
    // Adding works even on an empty table; editing needs a current record.
    if (!adding && t.eof()) return;
    data::select(t.slot());
    Run stored = adding ? blankFuture() : readRun(t);
    // Trailing spaces of the requester are dropped before editing. values is copied afterwards, so
    // it holds the trimmed requester too.
    if (!adding) stored.cliente = trimRight(stored.cliente);
    Run values = stored;
    // The record number is kept so the save can return to the edited run, wherever the table has
    // moved meanwhile.
    std::optional<uint32_t> editing;
    if (!adding) editing = t.recno();
    // The save callback returns false only on DiskFull, which makes the loop open the card again
    // with the same values. Saved and Activated both end it.
    ui::cardLoop<Run>(
        values, [&](Run& v, bool reopened) { return futureCard(v, stored, adding, reopened); },
        [&](const Run& v) { return saveFuture(t, v, editing) != FutureSaveOutcome::DiskFull; });
    // The table's slot is selected again after the card, in case the card's controls selected
    // another one.
    data::select(t.slot());
}

// ---- The generator -------------------------------------------------------------------

void generaForm(data::Table& t) {
    registerFutureTemplates();
    // p and model live outside the loop, so a form reopened after a full disk shows what was
    // entered before.
    struct Period {
        Date first, last;
        std::string ora = padTo("", 5);
        std::string cadenza = "Giornaliera";
    } p;
    Run model = blankFuture();
    // A blank copy that stands in as the stored run, so the notes buttons compare against nothing.
    const Run none = model;
    // Each pass builds a fresh dialog; from the second pass on, reopened makes the form start as
    // modified.
    for (bool reopened = false;; reopened = true) {
        ui::TDialog form(QString(), QStringLiteral("GENERA"));
        const Date today = Date::today();
        // The first day must be set, not before today, and not after the last day when one is
        // given.
        new ui::TGet(101, ui::bindVar(p.first), form, {.valid = [&p, today] {
                         return !p.first.isEmpty() && p.first >= today &&
                                (p.last.isEmpty() || p.first <= p.last);
                     }});
        new ui::TGet(102, ui::bindVar(p.last), form,
                     {.valid = [&p, today] { return !p.last.isEmpty() && p.last >= today; }});
        new ui::TGet(103, ui::bindVar(p.ora), form,
                     {.mask = "99:99", .valid = [&p] { return isTime(p.ora); }});
        new ui::TComboBox(104, ui::bindVar(p.cadenza),
                          {QStringLiteral("Giornaliera"), QStringLiteral("Settimanale"),
                           QStringLiteral("Mensile")},
                          form, {.style = 3});
        // Ids 105 to 117; here a ticket count of zero is refused.
        const PeopleControls people =
            bindPeople(form, model, none,
                       {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117}, true);
        ui::TButton::confirm(form);
        ui::TButton::cancel(form);
        const int result = form.activate({.valid = [&form] { return ui::valid(form, false); },
                                          .init =
                                              [&] {
                                                  form.lModify = reopened;
                                                  showNotes(*people.senderNotes, model.notmitt);
                                                  showNotes(*people.recipientNotes, model.notdest);
                                              }});
        // A cancel leaves without writing anything.
        if (result != 1) return;
        model.ora = p.ora;
        // The combo text is compared after trimming, and anything unmatched counts as daily.
        const Cadence cadence = trimRight(p.cadenza) == "Settimanale" ? Cadence::Settimanale
                                : trimRight(p.cadenza) == "Mensile"   ? Cadence::Mensile
                                                                      : Cadence::Giornaliera;
        // The test is on having a value, not on the count. So 0 (no working days) also ends the
        // loop, and only the empty result of a full disk opens the form again.
        if (genera(t, model, p.first, p.last, cadence)) return;
    }
}

// ---- The search ----------------------------------------------------------------------

void ricerca(data::Table& t) {
    registerFutureTemplates();
    // Blank inputs padded to the field widths: 5 for the time, 35 for the texts.
    FutureSearch in{.data = Date(),
                    .ora = padTo("", 5),
                    .cliente = padTo("", 35),
                    .mittente = padTo("", 35),
                    .destinat = padTo("", 35)};
    ui::TDialog form(QString(), QStringLiteral("RFUTURE"));
    new ui::TGet(101, ui::bindVar(in.data), form);
    new ui::TGet(102, ui::bindVar(in.ora), form,
                 {.mask = "99:99", .valid = [&in] {
                      // Accepts a blank time, the bare mask (":" once trimmed), or a valid time.
                      return isBlank(in.ora) || trimBoth(in.ora) == ":" || isTime(in.ora);
                  }});
    ui::TGet* requester = new ui::TGet(103, ui::bindVar(in.cliente), form);
    requester->lDelete = true;
    ui::pickList(*requester, 104, form);
    new ui::TGet(105, ui::bindVar(in.mittente), form);
    new ui::TGet(106, ui::bindVar(in.destinat), form);
    // Only the Search choice touches the table; applyFutureSearch itself leaves it as it was when
    // no input gives a condition.
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    if (choice == ui::SearchChoice::Search) applyFutureSearch(t, in);
}

// ---- The list print --------------------------------------------------------------------

void stampa(data::Table& t) {
    using print::Align;
    print::printListed(t, QStringLiteral("Stampa tabulato corse future"),
                       QStringLiteral("STAMPA TABULATO CORSE FUTURE"), 10,
                       {{QStringLiteral("DATA"), {print::field(t, "DATA")}, 8},
                        {QStringLiteral("ORA"), {print::field(t, "ORA")}, 5},
                        {QStringLiteral("MITTENTE"), {print::field(t, "MITTENTE")}, 25},
                        {QStringLiteral("DESTINATARIO"), {print::field(t, "DESTINAT")}, 25},
                        {QStringLiteral("BN"), {print::field(t, "BUONI")}, 3, "", Align::Right}});
}

// ---- The screen -------------------------------------------------------------------------

QString title(data::Table& t) {
    // Both placeholders get the same count, so with 12 keys the title reads "Future - 12 di 12".
    const uint64_t listed = t.keyCount();
    return QStringLiteral("Future - %1 di %2").arg(listed).arg(listed);
}

void screen() {
    registerFutureTemplates();
    // A handle of its own: a search here never replaces the board's search,
    // and the board's order and record stay as they were.
    data::ScopedTable corse("CORSE", "FUTURE");
    // All three tags are opened on this handle so that each one follows the writes made here.
    for (const char* tag : {"FUTURE", "CORSE", "SOSPESI"}) data::ordAdd(tag);
    data::ordSetFocus("FUTURE");
    data::Table& t = *corse;
    // The list starts on the first run in date and time order.
    t.goTop();
    const int buoni = t.needField("BUONI");
    // The trailing empty column has width 0; the tickets column shows zstr of the number.
    ui::ListScreen list(
        QStringLiteral("FUTURE"), t,
        {{QStringLiteral("DATA"), ui::dateField(t, "DATA"), 55, ui::Justify::Left,
          ui::kDatePicture},
         {QStringLiteral("ORA"), ui::field(t, "ORA"), 38, ui::Justify::Left, ui::kTimePicture},
         {QStringLiteral("MITTENTE"), ui::field(t, "MITTENTE"), 175},
         {QStringLiteral("INDIRIZZO"), ui::field(t, "INDMITT"), 150},
         {QStringLiteral("DESTINATARIO"), ui::field(t, "DESTINAT"), 175},
         {QStringLiteral("INDIRIZZO"), ui::field(t, "INDDEST"), 150},
         {QStringLiteral("BN"), [&t, buoni] { return Value(zstr(t.number(buoni))); }, 25,
          ui::Justify::Right},
         {QString(), [] { return Value(); }, 0}},
        {.title = title(t), .typedSearch = false});
    // The title counts what is listed after every action.
    auto retitled = [&list, &t](std::function<void()> action) {
        // The list and the table are captured by reference. Both live in screen() until run()
        // returns.
        return [&list, &t, action = std::move(action)] {
            action();
            list.form().setWindowTitle(title(t));
        };
    };
    using E = ui::ListScreen::Enabling;
    list.button(201, [&list] { list.close(); });
    list.button(202, retitled([&t] { scheda(t, true); }));
    // Editing and printing keep the title as it was; adding, deleting, searching and generating
    // retitle it.
    list.button(
        203, [&t] { scheda(t, false); }, E::NeedsRecord);
    // delRec acts on the current record of the selected slot.
    list.button(204, retitled([] { data::delRec(); }), E::NeedsRecord);
    list.button(205, retitled([&t] { ricerca(t); }));
    list.button(
        206, [&t] { stampa(t); }, E::NeedsRecord);
    list.button(207, retitled([&t] { generaForm(t); }));
    // Opening a row edits its run, the same as button 203.
    list.onOpen([&t] { scheda(t, false); });
    list.run();
}

}  // namespace

void future() {
    // The screen runs inside a recovery point of its own, and the activation gets a separate one
    // after it.
    ui::ListScreen::recoveryPoint(screen);
    // Runs booked for today on the screen become live at once.
    ui::ListScreen::recoveryPoint([] { attualizza(); });
}

}  // namespace drav::runs
