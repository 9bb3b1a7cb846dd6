// Sections: the search; the list print; the screen.
#include "runs/Sospesi.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "print/ListPrint.h"
#include "runs/FutureTemplates.h"
#include "runs/Lib.h"
#include "runs/SospesiRules.h"
#include "ui/DbCombo.h"
#include "ui/FormEndings.h"
#include "ui/FormHelpers.h"
#include "ui/ListScreen.h"
#include "ui/TBtnBmp.h"
#include "ui/TButton.h"
#include "ui/TComboBox.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"
#include "util/NumFormat.h"
#include "util/Text.h"
#include "util/Validate.h"

#include <memory>

namespace drav::runs {
namespace {

// ---- The search -------------------------------------------------------------------

void ricerca(data::Table& t) {
    // Registers the templates before this screen's search form is built.
    registerFutureTemplates();
    // The suspended-run search has fewer inputs than the run search: there is no sender, recipient
    // or ticket number.
    SospesiSearch in{.numero = 0,
                     .data = Date(),
                     .ora = padTo("", 5),
                     .cliente = padTo("", 35),
                     .pony = padTo("", 4)};
    ui::TDialog form(QString(), QStringLiteral("RICSOSP"));
    new ui::TGet(101, ui::bindVar(in.numero), form, {.mask = "999"});
    new ui::TGet(102, ui::bindVar(in.data), form);
    new ui::TGet(103, ui::bindVar(in.ora), form,
                 {.mask = "99:99", .valid = [&in] {
                      // The rule is the same as in the run search: blank, the bare ":" of an empty
                      // mask, or a valid time.
                      return isBlank(in.ora) || trimBoth(in.ora) == ":" || isTime(in.ora);
                  }});
    ui::TGet* requester = new ui::TGet(104, ui::bindVar(in.cliente), form);
    requester->lDelete = true;
    ui::pickList(*requester, 105, form);
    QStringList couriers;
    for (const std::string& sigla : aPony()) couriers << QString::fromLatin1(trimRight(sigla));
    new ui::TComboBox(106, ui::bindVar(in.pony), couriers, form, {.style = 3});
    // Only a confirmed search changes the table. Every other choice returns with the table as
    // activateSearch left it, and the outcome of applySospesiSearch is not used here.
    const ui::SearchChoice choice = ui::activateSearch(form, t);
    if (choice == ui::SearchChoice::Search) applySospesiSearch(t, in);
}

// ---- The list print --------------------------------------------------------------------

void stampa(data::Table& t) {
    using print::Align;
    // The field index is looked up once and captured, so each printed row reads the number by
    // index.
    const int numero = t.needField("NUMERO");
    // The number column is right-aligned. Its width is the size of a formatted number plus the
    // three spaces its value carries.
    print::printListed(t, QStringLiteral("Stampa tabulato sospesi"),
                       QStringLiteral("STAMPA TABULATO SOSPESI"), 10,
                       {{QStringLiteral("N.   "),
                         {[&t, numero] { return Value(nstr(t.number(numero)) + "   "); }},
                         static_cast<int>(nstr(0).size()) + 3,
                         "",
                         Align::Right},
                        {QStringLiteral("DATA"), {print::field(t, "DATA")}, 8},
                        {QStringLiteral("ORA"), {print::field(t, "ORA")}, 5},
                        {QStringLiteral("RICHIEDENTE"), {print::field(t, "CLIENTE")}, 35},
                        {QStringLiteral("BN"), {print::field(t, "BUONI")}, 3, "", Align::Right},
                        {QStringLiteral("PONY"), {print::field(t, "PONY1")}, 5}});
}

// ---- The screen -------------------------------------------------------------------------

QString title(data::Table& t) {
    // One count fills both places of the title, so 7 gives "Sospesi - 7 di 7".
    const uint64_t listed = t.keyCount();
    return QStringLiteral("Sospesi - %1 di %2").arg(listed).arg(listed);
}

// This matches the S mark column, the seventh in the list below.
constexpr int kMarkColumn = 7;

// A call with fromBoard false returns at once when no run is suspended, without showing anything.
// A call from the board always shows the screen, even when it is empty.
void screen(bool fromBoard) {
    registerFutureTemplates();
    // The screen works on its own CORSE handle under its own alias, so the board's handle keeps
    // its order and position.
    data::ScopedTable corse("CORSE", kSospesiAlias);
    data::Table& t = *corse;
    listSuspended(t);
    if (t.eof() && !fromBoard) return;
    const int numero = t.needField("NUMERO"), buoni = t.needField("BUONI"),
              sospeso = t.needField("SOSPESO");
    // The bitmap ids can only be added once the list exists. The mark column therefore reads them
    // through this shared pair, which is 0 and 0 until the two lines after the constructor fill it
    // in.
    auto bitmaps = std::make_shared<std::pair<int, int>>(0, 0);  // SELECT, NOSELECT
    ui::ListScreen list(
        QStringLiteral("SOSPESI"), t,
        {{QStringLiteral("N."), [&t, numero] { return Value(zstr(t.number(numero)) + " "); }, 32,
          ui::Justify::Right},
         {QStringLiteral("DATA"), ui::dateField(t, "DATA"), 55, ui::Justify::Left,
          ui::kDatePicture},
         {QStringLiteral("ORA"), ui::field(t, "ORA"), 38, ui::Justify::Left, ui::kTimePicture},
         {QStringLiteral("RICHIEDENTE"), ui::field(t, "CLIENTE"), 200},
         {QStringLiteral("BN"), [&t, buoni] { return Value(zstr(t.number(buoni)) + " "); }, 25,
          ui::Justify::Right},
         {QStringLiteral("PONY"), ui::field(t, "PONY1"), 44},
         {QStringLiteral(" S"),
          [&t, sospeso, bitmaps] {
              // The cell's value is the bitmap id as a number: the SELECT one for a run still
              // marked, the NOSELECT one otherwise.
              return Value(double(t.logical(sospeso) ? bitmaps->first : bitmaps->second));
          },
          16},
         {QString(), [] { return Value(); }, 0}},
        {.title = title(t), .typedSearch = false});
    bitmaps->first = list.list().addBitmap(QStringLiteral("SELECT"));
    bitmaps->second = list.list().addBitmap(QStringLiteral("NOSELECT"));
    // Wraps an action so the title is recomputed after it, because both the search and taking off
    // a mark change the count.
    auto retitled = [&list, &t](std::function<void()> action) {
        return [&list, &t, action = std::move(action)] {
            action();
            list.form().setWindowTitle(title(t));
        };
    };
    // One wrapped action serves both the click on the mark column and the space key.
    auto flip = retitled([&t] { takeOffSuspended(t); });
    list.button(201, [&list] { list.close(); });
    list.button(202, retitled([&t] { ricerca(t); }));
    // Printing is offered only when the list stands on a record.
    list.button(
        203, [&t] { stampa(t); }, ui::ListScreen::NeedsRecord);
    list.onColumnClick(kMarkColumn, flip);
    list.onSpace(flip);
    list.onOpen([] {});
    list.run();
}

}  // namespace

// Opened from the board, the screen is shown even when no run is suspended.
void sospesi() {
    ui::ListScreen::recoveryPoint([] { screen(true); });
}

// Opened at start, the screen shows only if some run is suspended.
void sospesiAtStart() {
    ui::ListScreen::recoveryPoint([] { screen(false); });
}

}  // namespace drav::runs
