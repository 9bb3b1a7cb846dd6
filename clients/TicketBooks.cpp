// Sections: card; print; screen.
#include "clients/TicketBooks.h"

#include "clients/CardLoop.h"
#include "clients/Client.h"
#include "clients/ListPrint.h"
#include "clients/ListScreen.h"
#include "clients/RegisterTemplates.h"
#include "clients/TicketBookRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TCheckBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/NumFormat.h"

namespace drav::clients {

// ---- Card ----------------------------------------------------------------------

int ticketBookCard(TicketBook& b, bool adding, bool reopened) {
    registerRegisterTemplates();
    ui::TDialog form(adding ? QStringLiteral("Aggiungi") : QStringLiteral("Modifica"),
                     QStringLiteral("ABBONAMENTO"));
    auto changed = [&form] { form.lModify = true; };
    new ui::TGet(101, ui::bindVar(b.data), form,
                 {.valid = [&b] { return bookDateValid(b); }, .change = changed});
    ui::Action followSize;
    if (adding) {
        // A new book starts full.
        followSize = [&form, &b] {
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
    const int result = form.activate({.valid = [&form] { return ui::valid(form, true); },
                                      .init = [&form, reopened] { form.lModify = reopened; }});
    return result == 1 ? 1 : 0;
}

// ---- Print ---------------------------------------------------------------------

namespace {

void stampa(data::Table& t, std::string_view cliente) {
    const int omaggio = t.needField("OMAGGIO");
    auto gift = [&t, omaggio] { return Value(std::string(t.logical(omaggio) ? "OMAGGIO" : "")); };
    printListed(t, ticketBooksDocument(cliente), ticketBooksHead(cliente), 10,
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

bool scheda(data::Table& t, std::string_view codice, bool adding) {
    if (!adding && t.eof()) return false;
    TicketBook values = adding ? newTicketBook(Date::today()) : readTicketBook(t);
    std::optional<uint32_t> editing;
    if (!adding) editing = t.recno();
    return cardLoop<TicketBook>(
               values,
               [adding](TicketBook& v, bool reopened) {
                   return ticketBookCard(v, adding, reopened);
               },
               [&](const TicketBook& v) {
                   return saveTicketBook(t, v, codice, editing) == BookSave::Saved;
               }) != 0;
}

void run(data::Table& clienti) {
    if (clienti.eof()) return;
    const std::string codice = clienti.text("CODICE");
    const std::string cliente = clienti.text("CLIENTE");
    registerRegisterTemplates();
    data::ScopedTable abbonam("ABBONAM");
    data::ordAdd("ABBONAM");
    data::Table& t = *abbonam;
    data::dbSetScope(Value(codice), Value(codice));
    t.goTop();

    ListScreen screen(QStringLiteral("ABBONAMENTI"), QString(), t,
                      {QStringLiteral("DATA"), [] { return Value(); }});
    ui::TWBrowse& list = screen.list();
    const int tick = list.addBitmap(QStringLiteral("SELECT"));
    const int box = list.addBitmap(QStringLiteral("NOSELECT"));
    list.bLine = [&t, tick, box] {
        const TicketBook b = readTicketBook(t);
        std::vector<Value> cells;
        for (std::string& text : ticketBookCells(b)) cells.emplace_back(std::move(text));
        cells.emplace_back(double(b.omaggio ? tick : box));
        cells.emplace_back(std::string());
        return cells;
    };
    list.aHeaders = ticketBookHeaders();
    list.aColSizes = {55, 25, 61, 61, 25, 16, 0};
    list.aJustify = {ui::Justify::Left,  ui::Justify::Right, ui::Justify::Left, ui::Justify::Left,
                     ui::Justify::Right, ui::Justify::Left,  ui::Justify::Left};
    screen.form().setWindowTitle(ticketBooksTitle(cliente));

    // A click on the gift column, or the space bar, flips the flag of the
    // book; an error given up by the handler ends the screen.
    bool abandoned = false;
    auto flipGift = [&] {
        if (t.eof()) return;
        try {
            toggleGift(t);
        } catch (const Abandoned&) {
            abandoned = true;
            screen.close();
            return;
        }
        list.refresh();
    };
    list.bLClicked = [flipGift](ui::TWBrowse&, int, int, int, int, int col) {
        if (col == kGiftColumn) flipGift();
    };
    list.bKeyChar = [flipGift](int key, ui::TWBrowse&) {
        if (key == ' ') flipGift();
    };

    using E = ListScreen::Enabling;
    screen.button(201, [&] { screen.close(); });
    screen.button(202, [&] { scheda(t, codice, true); });
    screen.button(
        203, [&] { scheda(t, codice, false); }, E::NeedsRecord);
    screen.button(
        204, [] { data::delRec(); }, E::NeedsRecord);
    screen.button(
        205, [&] { stampa(t, cliente); }, E::NeedsRecord);
    screen.onOpen([&] { scheda(t, codice, false); });
    // A double click on the gift column only flips it (its first click did).
    list.bLDblClick = [open = list.bLDblClick](int rowPx, int colPx, int flags, ui::TWBrowse& b) {
        if (colPx != 0 && b.nAtCol(colPx) == kGiftColumn) return;
        open(rowPx, colPx, flags, b);
    };
    screen.run();
    if (abandoned) throw Abandoned("ticket books closed by an error");
}

}  // namespace

void abbonamenti(data::Table& clienti) {
    const int slot = data::currentSlot();
    try {
        run(clienti);
    } catch (const Abandoned&) {
        // The handler has told the user; this screen ends, the clients
        // screen goes on.
    }
    data::select(slot);
}

}  // namespace drav::clients
