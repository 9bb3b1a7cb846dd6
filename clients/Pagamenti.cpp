// Sections: template; print; screen.
#include "clients/Pagamenti.h"

#include "clients/AccontiRules.h"
#include "clients/PagamentiRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "print/ListPrint.h"
#include "print/TReport.h"
#include "print/TableRowSource.h"
#include "ui/FormHelpers.h"
#include "ui/FormTemplate.h"
#include "ui/ListScreen.h"
#include "ui/Periodo.h"
#include "ui/TGet.h"
#include "ui/TemplateLayouts.h"
#include "util/Cp1252.h"
#include "util/NumFormat.h"
#include "util/Text.h"

namespace drav::clients {
namespace {

using ui::kStaticId;

// ---- Template --------------------------------------------------------------------

// PAGAMENTI: the runs list 101 across the form, the six figures under it
// (107, 102-106), the buttons 201 and 202 at the foot on the right.
void pagamentiTemplate(QWidget& w) {
    // The form is 480 by 250, and list 101 spans 6 to 474 across it.
    ui::TemplateBuilder b(w, 480, 250, QStringLiteral("Pagamenti"));
    b.custom(101, QRect(6, 6, 468, 168));
    // Each figure is a 54-wide label set 2 units lower than its 12-high input, with the input 56
    // to the right. The three pairs of columns start 124 apart, at x 6, 130 and 254, on rows y 182
    // and 198.
    auto figure = [&](const char* label, int id, int x, int y) {
        b.say(kStaticId, QString::fromLatin1(label), QRect(x, y + 2, 54, 10));
        b.get(id, QRect(x + 56, y, 56, 12));
    };
    figure("TOTALE BUONI:", 107, 6, 182);
    figure("TOTALE:", 102, 6, 198);
    figure("ACCONTI:", 103, 130, 182);
    figure("SALDO:", 104, 130, 198);
    figure("CONTANTI:", 105, 254, 182);
    figure("DOVUTO:", 106, 254, 198);
    // The buttons end at 472, two units inside the list's right edge.
    b.button(201, QStringLiteral("&Chiudi"), QRect(366, 228, 50, 15));
    b.button(202, QStringLiteral("&Stampa"), QRect(422, 228, 50, 15));
}

// ---- Print -------------------------------------------------------------------------

void stampa(data::Table& t, const std::string& sigla, const Period& period, const QString& name) {
    // The print walks the table from the top, so the current run is saved here and restored at the
    // end.
    const uint32_t recno = t.recno();
    // Figures taken afresh over the same runs, as the print shows them now.
    const PayFigures f = statementFigures(t, sigla, period);
    // The courier's key form picks, within each run, the amount owed to this courier.
    const std::string key = courierKey(sigla);
    const RunPayReader reader(t);
    // Field positions are looked up once and reused by every cell.
    const int numero = t.needField("NUMERO"), buoni = t.needField("BUONI");
    auto text = [](std::string s) { return Value(std::move(s)); };

    print::TableRowSource rows(t);
    std::unique_ptr<print::TReport> report =
        print::listReport(QStringLiteral("Stampa pagamenti di ") + name,
                          QStringLiteral("STAMPA PAGAMENTI DI ") + name.toUpper(), 10);
    report->setRowSource(&rows);
    auto column = [&](const char* title, print::ValueBlock value, std::optional<int> width,
                      print::Align align = print::Align::Left) {
        const QString header = QString::fromLatin1(title);
        report->addColumn({[header] { return header; }}, {std::move(value)}, {}, width, false,
                          align);
    };
    // The run number is formatted to 3 places and followed by three spaces, and the column is
    // right aligned.
    column(
        "N.   ", [&] { return text(nstr(t.number(numero), NumField(3, 0)) + "   "); }, 4,
        print::Align::Right);
    column("DATA", print::field(t, "DATA"), std::nullopt);
    column("ORA", print::field(t, "ORA"), std::nullopt);
    column("MITTENTE", print::field(t, "MITTENTE"), 25);
    column("DESTINATARIO", print::field(t, "DESTINAT"), 25);
    column(
        "BN", [&] { return text(nstr(t.number(buoni), NumField(2, 0))); }, 3, print::Align::Right);
    // Each row's amount is computed again from the run record through runAmount for this courier's
    // key.
    column(
        "IMPORTO   ", [&] { return text(ezstr(runAmount(reader.read(), key))); }, 10,
        print::Align::Right);

    print::TReport& r = *report;
    print::ReportCallbacks callbacks;
    // The figures are printed after the rows, one report line for each line figureLines gives.
    callbacks.end = [&] {
        bool first = true;
        for (const std::vector<FigureText>& line : figureLines(f)) {
            // The blank line goes only between lines: three lines of figures print as line, blank,
            // line, blank, line.
            if (!first) r.endLine();  // one empty line between two lines of figures
            first = false;
            r.startLine();
            for (const FigureText& piece : line)
                r.say(piece.column, piece.text, 1, piece.right ? 2 : 1);
            r.endLine();
        }
    };
    // The report starts from the top of the selected runs; the earlier record comes back after it.
    t.goTop();
    report->activate(callbacks);
    t.goTo(recno);
}

// ---- Screen ------------------------------------------------------------------------

void run(std::string_view code) {
    // Registered on each entry, before the list screen builds its form from PAGAMENTI.
    ui::registerTemplate(QStringLiteral("PAGAMENTI"), pagamentiTemplate);
    const std::string sigla(code);
    // The courier's name is trimmed and decoded once, then used in the screen title and the print
    // titles.
    const QString name = fromCp1252(trimBoth(nome(sigla)));
    const std::optional<std::pair<Date, Date>> asked = ui::periodo(QStringLiteral("Pagamenti"));
    // A cancelled period leaves the screen before CORSE is opened.
    if (!asked) return;
    const Period period{asked->first, asked->second};

    data::ScopedTable corse("CORSE");
    data::ordAdd("CORSE");
    data::Table& t = *corse;
    // The runs are selected first, and the figures are taken over that selection for the form. The
    // print takes them afresh.
    selectRuns(t, sigla, period);
    PayFigures f = statementFigures(t, sigla, period);

    const std::string key = courierKey(sigla);
    const RunPayReader reader(t);
    const int numero = t.needField("NUMERO"),
              buoni = t.needField("BUONI");
    // Builds a cell that reads the number at pos, formatted to len places, with one trailing
    // space.
    auto numberCell = [&t](int pos, int len) {
        return [&t, pos, len] { return Value(zstr(t.number(pos), NumField(len, 0)) + " "); };
    };
    auto dateCell = ui::dateField(t, "DATA");
    // Captures the reader and key by reference, so each listed row computes its own amount.
    auto amountCell = [&reader, &key] { return Value(ezstr(runAmount(reader.read(), key))); };
    using J = ui::Justify;
    ui::ListScreen screen(
        QStringLiteral("PAGAMENTI"), t,
        {{QStringLiteral("N."), numberCell(numero, 3), 32, J::Right},
         {QStringLiteral("DATA"), dateCell, 55, J::Left, ui::kDatePicture},
         {QStringLiteral("ORA"), ui::field(t, "ORA"), 38, J::Left, ui::kTimePicture},
         {QStringLiteral("MITTENTE"), ui::field(t, "MITTENTE"), 277},
         {QStringLiteral("DESTINATARIO"), ui::field(t, "DESTINAT"), 276},
         {QStringLiteral("BN"), numberCell(buoni, 2), 25, J::Right},
         {QStringLiteral("IMPORTO"), amountCell, 65, J::Right},
         {QString(), [] { return Value(std::string()); }}},
        {.title = QStringLiteral("Pagamenti di ") + name, .typedSearch = false});
    ui::TDialog& form = screen.form();
    // Every figure is read-only and bound to f: the ticket total uses an integer mask, the five
    // amounts below use a two-decimal one.
    new ui::TGet(107, ui::bindVar(f.buoni), form, {.mask = "@E 99,999,999", .readOnly = true});
    for (auto [id, value] :
         {std::pair{102, &f.totale}, std::pair{103, &f.acconti}, std::pair{104, &f.saldo},
          std::pair{105, &f.contanti}, std::pair{106, &f.dovuto}})
        new ui::TGet(id, ui::bindVar(*value), form, {.mask = "@E 99,999.99", .readOnly = true});
    screen.button(201, [&] { screen.close(); });
    // Printing is enabled only with a run listed.
    screen.button(
        202, [&] { stampa(t, sigla, period, name); }, ui::ListScreen::NeedsRecord);
    screen.run();
}

}  // namespace

void pagamentiScreen(std::string_view sigla) {
    // The lambda captures the code, so the screen runs through the list screen's recovery point
    // for that code.
    ui::ListScreen::recoveryPoint([sigla] { run(sigla); });
}

}  // namespace drav::clients
