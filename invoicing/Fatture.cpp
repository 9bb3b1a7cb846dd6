#include "invoicing/Fatture.h"

#include "clients/ListScreen.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/InvoiceCard.h"
#include "invoicing/InvoiceLists.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceSearch.h"
#include "invoicing/InvoiceTemplates.h"
#include "ui/TWBrowse.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/NumFormat.h"

#include <QApplication>
#include <QElapsedTimer>

namespace drav::invoicing {
namespace {

constexpr int kPaidColumn = 5;

// ELIMINA: only the last invoice of the register may go.
void elimina(data::Table& t) {
    if (t.eof()) return;
    if (!isLastInvoice(t)) {
        msgInfo(QStringLiteral("E' possibile cancellare solamente l'ultima fattura."));
        return;
    }
    if (data::delRec()) t.goBottom();
}

// The register's own title: "Fatture [scadute ]- N di M".
QString title(data::Table& t, bool overdue) {
    return QStringLiteral("Fatture %1- %2 di %3")
        .arg(overdue ? QStringLiteral("scadute ") : QString())
        .arg(t.keyCount())
        .arg(t.totRec(true));
}

std::string numberCell(double numero) {
    std::string n = std::to_string(static_cast<long long>(numero));
    return n.size() >= 5 ? n : std::string(5 - n.size(), ' ') + n;
}

void run(bool overdue) {
    registerInvoiceTemplates();
    data::ScopedTable fatture("FATTURE");
    data::ordAdd("FATTURE");
    data::Table& t = *fatture;
    if (overdue) {
        // Quiet: the reminder says nothing at all when nothing is due.
        data::dbSetView(overdueCondition(Date::today()), {.quiet = true});
        if (t.eof()) return;
    } else {
        t.goBottom();
    }
    // Every total of the list at the rate read when the register opens; 0
    // when it cannot be read.
    const std::optional<double> rate = vatRate();

    const int numero = t.needField("NUMERO"), data = t.needField("DATA"),
              cliente = t.needField("CLIENTE"), saldata = t.needField("SALDATA");
    clients::ListScreen screen(QStringLiteral("FATTURE"), QString(), t,
                               {QStringLiteral("N."), [] { return Value(); }});
    ui::TWBrowse& list = screen.list();
    const double select = list.addBitmap(QStringLiteral("SELECT"));
    const double noSelect = list.addBitmap(QStringLiteral("NOSELECT"));
    list.aHeaders = {QStringLiteral("N."),     QStringLiteral("DATA"), QStringLiteral("CLIENTE"),
                     QStringLiteral("TOTALE"), QStringLiteral(" S"),   QString()};
    list.aColSizes = {32, 55, 323, 80, 16, 0};
    list.aJustify = {ui::Justify::Right, ui::Justify::Left, ui::Justify::Left,
                     ui::Justify::Right, ui::Justify::Left, ui::Justify::Left};
    list.bLine = [&] {
        const Date d = t.date(data);
        return std::vector<Value>{
            numberCell(t.number(numero)),
            d.isEmpty() ? std::string(8, ' ') : d.toText(DateFormat::TwoDigitYear),
            t.text(cliente),
            enstr(rate ? totale(t, *rate) : 0),
            t.logical(saldata) ? select : noSelect,
            Value()};
    };

    auto retitle = [&] { screen.form().setWindowTitle(title(t, overdue)); };
    bool abandoned = false;
    auto flip = [&] {
        if (t.eof()) return;
        try {
            flipPaid(t);
        } catch (const Abandoned&) {
            abandoned = true;
            screen.close();
            return;
        }
        if (t.eof()) t.goBottom();
        list.stabilize();
        screen.form().evalWhens();
        retitle();
    };

    using E = clients::ListScreen::Enabling;
    screen.button(201, [&] { screen.close(); });
    screen.button(202, [&] {
        scheda(t, true);
        retitle();
    });
    screen.button(
        203, [&] { scheda(t, false); }, E::NeedsRecord);
    screen.button(
        204,
        [&] {
            elimina(t);
            retitle();
        },
        E::NeedsRecord);
    screen.button(205, [&] {
        // Whatever the search did, the register is in its normal mode from now on.
        ricerca(t);
        overdue = false;
        retitle();
    });
    screen.button(
        206, [&] { stampa1(t); }, E::NeedsRecord);
    screen.button(207, [] { daFatt(); });
    screen.onOpen([&] { scheda(t, false); });
    // A double click on the paid column does nothing; a click there, or the
    // space bar, flips the paid mark.
    list.bLDblClick = [open = list.bLDblClick](int rowPx, int colPx, int flags, ui::TWBrowse& l) {
        if (colPx && l.nAtCol(colPx) == kPaidColumn) return;
        open(rowPx, colPx, flags, l);
    };
    list.bLClicked = [&](ui::TWBrowse&, int, int, int, int, int col) {
        if (col == kPaidColumn) flip();
    };
    list.bKeyChar = [&](int key, ui::TWBrowse&) {
        if (key == ' ') flip();
    };
    screen.form().setWindowTitle(title(t, overdue));
    screen.run();
    if (abandoned) throw Abandoned("invoice register closed by an error");
}

}  // namespace

void fatture() {
    try {
        run(false);
    } catch (const Abandoned&) {
        // The handler has told the user; the table is closed by its owner.
    }
}

void fattureScadute(QWidget* mainWindow) {
    // The reminder comes up over the main window once that window is the
    // active one; a window that never gets the focus (no desktop) does not
    // hold the start-up for more than a few seconds.
    QElapsedTimer waited;
    waited.start();
    while (mainWindow && QApplication::activeWindow() != mainWindow && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    try {
        run(true);
    } catch (const Abandoned&) {
    }
}

}  // namespace drav::invoicing
