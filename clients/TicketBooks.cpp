// Sections: card; print; screen.
#include "clients/TicketBooks.h"

#include "clients/Client.h"
#include "clients/RegisterTemplates.h"
#include "clients/TicketBookRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "print/ListPrint.h"
#include "ui/CardLoop.h"
#include "ui/FormHelpers.h"
#include "ui/ListScreen.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/NumFormat.h"

namespace drav::clients {

// ---- Card ----------------------------------------------------------------------

int ticketBookCard(TicketBook& b, bool adding, bool reopened) {
    // Called on every card, so the card also works when opened on its own, outside run.
    registerRegisterTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("ABBONAMENTO"));
    // Every control's change hook marks the form modified, the same flag that activate's init sets
    // to reopened.
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(101, ui::bindVar(b.data), form,
                 {.valid = [&b] { return bookDateValid(b); }, .change = changed});
    ui::Action followSize;
    // Only a new book's Residui follows Tagliandi; when editing, followSize stays empty and the
    // tickets left are kept.
    if (adding) {
        // A new book starts full.
        followSize = [&form, &b] {
            // Example: typing 20 in Tagliandi and leaving the field sets residui to 20, and the
            // redraw shows it in Residui.
            b.residui = b.tagliandi;
            ui::refreshAll(form);
        };
    }
    new ui::TGet(102, ui::bindVar(b.tagliandi), form,
                 {.mask = "999",
                  .valid = [&b] { return bookSizeValid(b); },
                  .change = changed,
                  .lostFocus = followSize});
    new ui::TGet(
        103, ui::bindVar(b.dalnum), form,
        {.mask = "@!", .valid = [&b] { return bookFirstSerialValid(b); }, .change = changed});
    new ui::TGet(
        104, ui::bindVar(b.alnum), form,
        {.mask = "@!", .valid = [&b] { return bookLastSerialValid(b); }, .change = changed});
    new ui::TGet(105, ui::bindVar(b.residui), form,
                 {.mask = "999", .valid = [&b] { return bookLeftValid(b); }, .change = changed});
    new ui::TCheckBox(106, ui::bindVar(b.omaggio), form, {.change = changed});
    ui::TButton::confirm(form);
    ui::TButton::cancel(form);
    // The form-wide valid checks every control's rule at confirm. Init makes a card reopened after
    // a refused save count as already changed.
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); },
                                      .init = [&form, reopened] { form.lModify = reopened; }});
    // Any result other than 1, the confirm, is reported as a cancel.
    return result == 1 ? 1 : 0;
}

// ---- Print ---------------------------------------------------------------------

namespace {

void stampa(data::Table& t, std::string_view cliente) {
    using print::field;
    // The field number is looked up once and captured, so each printed row only reads the logical
    // value.
    const int omaggio = t.needField("OMAGGIO");
    auto gift = [&t, omaggio] { return Value(std::string(t.logical(omaggio) ? "OMAGGIO" : "")); };
    // Each column gives a header, a value getter and a width. The unnamed last column prints
    // OMAGGIO for a gift and an empty text otherwise.
    print::printListed(t, ticketBooksDocument(cliente), ticketBooksHead(cliente), 10,
                       {
                           {QStringLiteral("DATA"), {field(t, "DATA")}, 8},
                           {QStringLiteral("TG"), {field(t, "TAGLIANDI")}, 3},
                           {QStringLiteral("DAL N."), {field(t, "DALNUM")}, 8},
                           {QStringLiteral("AL N."), {field(t, "ALNUM")}, 8},
                           {QStringLiteral("RS"), {field(t, "RESIDUI")}, 3},
                           {QString(), {gift}, 25},
                       });
}

// ---- Screen --------------------------------------------------------------------

constexpr int kGiftColumn = 6;

// The date column: 55 pixels, or what a whole date takes in the list's
// font where that is wider, so that no date is cut.
int dateWidth() {
    // Example: if "00/00/00" measures 52 pixels the width is 60; if it measures 40, the 48 is
    // under 55 and 55 is kept.
    return std::max(
        55, QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("00/00/00")) + 8);
}

bool scheda(data::Table& t, std::string_view codice, bool adding) {
    return ui::editRecord<TicketBook>(
               t, adding, [] { return newTicketBook(Date::today()); }, readTicketBook,
               ticketBookCard,
               [&](const TicketBook& v, auto editing) {
                   // Only Saved counts as saved, so a disk-full refusal reports the save as not
                   // done.
                   return saveTicketBook(t, v, codice, editing) == BookSave::Saved;
               }) != 0;
}

void run(data::Table& clienti) {
    if (clienti.eof()) return;
    // Copied into strings because the lambdas below use them for the screen's whole run.
    const std::string codice = clienti.text("CODICE");
    const std::string cliente = clienti.text("CLIENTE");
    registerRegisterTemplates();
    data::ScopedTable abbonam("ABBONAM");
    data::ordAdd("ABBONAM");
    data::Table& t = *abbonam;
    // The scope limits ABBONAM to the records keyed by this client's code, so the list shows only
    // his books.
    data::dbSetScope(Value(codice), Value(codice));
    t.goTop();

    auto text = [&t](size_t column) {
        // Each cell re-reads the current record, builds all five texts, then picks one column.
        return [&t, column] { return Value(ticketBookCells(readTicketBook(t))[column]); };
    };
    const int omaggio = t.needField("OMAGGIO");
    // The gift lambda captures these by reference, so it sees the bitmap numbers set after the
    // screen is built.
    int tick = 0, box = 0;  // the bitmaps, once the list has them
    using ui::Justify;
    const QStringList h = ticketBookHeaders();
    ui::ListScreen screen(
        QStringLiteral("ABBONAMENTI"), t,
        {{h[0], text(0), dateWidth()},
         {h[1], text(1), 25, Justify::Right},
         {h[2], text(2), 61},
         {h[3], text(3), 61},
         {h[4], text(4), 25, Justify::Right},
         {h[5], [&] { return Value(double(t.logical(omaggio) ? tick : box)); }, 16},
         {h[6], [] { return Value(std::string()); }}},
        {.title = ticketBooksTitle(cliente), .typedSearch = false});
    tick = screen.list().addBitmap(QStringLiteral("SELECT"));
    box = screen.list().addBitmap(QStringLiteral("NOSELECT"));

    using E = ui::ListScreen::Enabling;
    // Add and edit go through the card; the delete acts on the current record through delRec.
    screen.registerButtons([&](bool adding) { scheda(t, codice, adding); }, [] { data::delRec(); });
    screen.button(
        205, [&] { stampa(t, cliente); }, E::NeedsRecord);
    // A double click on the gift column only flips the flag (its first
    // click did); Enter and a double click elsewhere open the card.
    screen.list().bLDblClick = [open = screen.list().bLDblClick](int rowPx, int colPx, int flags,
                                                                 ui::TWBrowse& list) {
        // A zero column position never counts as the gift column, so it always reaches the card.
        if (colPx != 0 && list.nAtCol(colPx) == kGiftColumn) return;
        open(rowPx, colPx, flags, list);
    };
    // A click on the gift column or the space bar flips the current book's flag through
    // toggleGift.
    screen.onColumnClick(kGiftColumn, [&] { toggleGift(t); });
    screen.onSpace([&] { toggleGift(t); });
    screen.run();
}

}  // namespace

void abbonamenti(data::Table& clienti) {
    // An error given up in here ends this screen; the clients screen goes on.
    data::SlotSelection keep;
    // Everything run opens lives inside this call, so unwinding out of it closes ABBONAM through
    // its ScopedTable before keep goes.
    ui::ListScreen::recoveryPoint([&clienti] { run(clienti); });
}

}  // namespace drav::clients
