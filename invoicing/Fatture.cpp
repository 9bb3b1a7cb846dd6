#include "invoicing/Fatture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/FatturaExport.h"
#include "invoicing/InvoiceCard.h"
#include "invoicing/InvoiceLists.h"
#include "invoicing/InvoiceRules.h"
#include "invoicing/InvoiceSearch.h"
#include "invoicing/InvoiceTemplates.h"
#include "ui/ListScreen.h"
#include "ui/OwnerWindow.h"
#include "ui/TWBrowse.h"
#include "util/Messages.h"
#include "util/NumFormat.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>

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

// The electronic invoices of the invoices now listed, into a folder the
// user chooses (the data folder's FatturePA at first); then how many were
// written and which were refused, and why.
void esportaXml(data::Table& t) {
    const QString proposed = QDir::current().absoluteFilePath(QStringLiteral("FatturePA"));
    QDir().mkpath(proposed);
    QFileDialog dialog(ui::ownerWindow(), QStringLiteral("Cartella delle fatture elettroniche"),
                       proposed);
    dialog.setObjectName(QStringLiteral("FATTUREPA"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string folder = dialog.selectedFiles().constFirst().toStdString();

    std::vector<Invoice> listed;
    const uint32_t at = t.recno();
    for (t.goTop(); !t.eof(); t.skip()) listed.push_back(readInvoice(t));
    t.goTo(at);
    msgInfo(QString::fromStdString(exportMessage(exportFatture(listed, folder), folder)));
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

    const int numero = t.needField("NUMERO"),
              saldata = t.needField("SALDATA");
    double select = 0, noSelect = 0;  // the bitmaps of the paid column
    ui::ListScreen screen(
        QStringLiteral("FATTURE"), t,
        {{QStringLiteral("N."), [&] { return Value(numberCell(t.number(numero))); }, 32,
          ui::Justify::Right},
         {QStringLiteral("DATA"),
          ui::dateField(t, "DATA"),
          55, ui::Justify::Left, ui::kDatePicture},
         {QStringLiteral("CLIENTE"), ui::field(t, "CLIENTE"), 323},
         {QStringLiteral("TOTALE"), [&] { return Value(enstr(rate ? totale(t, *rate) : 0)); }, 80,
          ui::Justify::Right},
         {QStringLiteral(" S"), [&] { return Value(t.logical(saldata) ? select : noSelect); }, 16},
         {QString(), [] { return Value(); }, 0}},
        {.title = title(t, overdue), .typedSearch = false});
    select = screen.list().addBitmap(QStringLiteral("SELECT"));
    noSelect = screen.list().addBitmap(QStringLiteral("NOSELECT"));

    auto retitle = [&] { screen.form().setWindowTitle(title(t, overdue)); };
    auto flip = [&] {
        flipPaid(t);
        // In the reminder a paid invoice leaves the list.
        if (t.eof()) t.goBottom();
        retitle();
    };

    using E = ui::ListScreen::Enabling;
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
    screen.button(208, [&] { esportaXml(t); });
    screen.onOpen([&] { scheda(t, false); });
    // A double click on the paid column does nothing; a click there, or the
    // space bar, flips the paid mark.
    ui::TWBrowse& list = screen.list();
    list.bLDblClick = [open = list.bLDblClick](int rowPx, int colPx, int flags, ui::TWBrowse& l) {
        if (colPx && l.nAtCol(colPx) == kPaidColumn) return;
        open(rowPx, colPx, flags, l);
    };
    screen.onColumnClick(kPaidColumn, flip);
    screen.onSpace([&] {
        if (!t.eof()) flip();
    });
    screen.run();
}

}  // namespace

void fatture() {
    ui::ListScreen::recoveryPoint([] { run(false); });
}

void fattureScadute(QWidget* mainWindow) {
    // The reminder comes up over the main window once that window is the
    // active one; a window that never gets the focus (no desktop) does not
    // hold the start-up for more than a few seconds.
    QElapsedTimer waited;
    waited.start();
    while (mainWindow && QApplication::activeWindow() != mainWindow && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ui::ListScreen::recoveryPoint([] { run(true); });
}

}  // namespace drav::invoicing
