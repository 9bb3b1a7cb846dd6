// Sections: list print; card print; envelope.
#include "clients/ClientPrints.h"

#include "clients/ClientRules.h"
#include "print/GridLine.h"
#include "print/ListPrint.h"
#include "print/PageGrid.h"
#include "print/PrinterSettings.h"
#include "print/TFont.h"
#include "print/TPrinter.h"
#include "util/Error.h"
#include "util/Settings.h"

#include <algorithm>

namespace drav::clients {

// ---- List print ------------------------------------------------------------

void stampa1(data::Table& t) {
    using print::field;
    // The field number is looked up once, so each printed row only reads the text.
    const int telefono = t.needField("TELEFONO");
    // Only the first 13 characters of TELEFONO, a 45-wide field, are printed: the width of FAX,
    // which shares the column.
    auto phone = [&t, telefono] { return Value(t.text(telefono).substr(0, 13)); };
    // Column widths 25, 25, 20, 15 and 18; town and CAP share one column, as do phone and fax.
    print::printListed(
        t, QStringLiteral("Stampa tabulato clienti"), QStringLiteral("STAMPA TABULATO CLIENTI"), 8,
        {
            {QStringLiteral("CLIENTE"), {field(t, "CLIENTE")}, 25},
            {QStringLiteral("INDIRIZZO"), {field(t, "INDIRIZZO")}, 25},
            {QStringLiteral("CITTA' E CAP"), {field(t, "CITTA"), field(t, "CAP")}, 20},
            {QStringLiteral("TEL. E FAX"), {phone, field(t, "FAX")}, 15},
            {QStringLiteral("ATTIVITA'"), {field(t, "ATTIVITA")}, 18},
        });
}

// ---- Card print ------------------------------------------------------------

void stampa2(const Client& client) {
    print::TPrinter printer(QStringLiteral("Stampa scheda cliente"), true);
    print::TFont font(printer, QStringLiteral("Arial"), 12);
    print::TFont mono(printer, QStringLiteral("Courier New"), 12);
    printer.startPage();
    print::printGridLines(cardLines(client, Date::today()), printer, font, mono);
    printer.endPage();
    printer.endPrint();
}

// ---- Envelope --------------------------------------------------------------

std::optional<EnvelopeMargins> envelopeMargins(const std::string& file) {
    // A missing key gives nothing; a value that is not a number counts as 0; a number is clamped
    // to 0..999 and truncated, so 12.7 gives 12 and -3 gives 0.
    auto read = [&file](const char* key) -> std::optional<int> {
        const std::optional<Value> v = readSetting(key, file);
        if (!v) return std::nullopt;
        const double n = isNumber(*v) ? std::get<double>(*v) : 0;
        return static_cast<int>(std::clamp(n, 0.0, 999.0));
    };
    const std::optional<int> column = read("CFG_DBUST");
    // Without CFG_DBUST there are no margins and busta prints nothing; a missing CFG_SBUST only
    // means no lines are skipped.
    if (!column) return std::nullopt;
    const std::optional<int> skip = read("CFG_SBUST");
    return EnvelopeMargins{*column, skip.value_or(0)};
}

namespace {

// Landscape while the envelope prints, portrait again on every way out.
struct Landscape {
    Landscape() { print::prnLandscape(); }
    ~Landscape() { print::prnPortrait(); }
};

}  // namespace

void busta(const Client& client) {
    const std::optional<EnvelopeMargins> margins = envelopeMargins();
    if (!margins) return;
    // Constructed before the printer, so the page is set up in landscape; its destructor restores
    // portrait on every return.
    Landscape landscape;
    print::TPrinter printer(QStringLiteral("Stampa busta cliente"), true);
    print::TFont font(printer, QStringLiteral("Arial"), 11, true);
    printer.startPage();
    // One empty text line per skip, moving the address down before the feed.
    for (int i = 0; i < margins->skip; ++i) print::printTxt({}, std::nullopt, printer, font);
    print::pFeed(1.5);
    std::vector<GridLine> lines;
    for (const QString& text : envelopeLines(client)) {
        // Column 0 of the grid goes on after the previous text: an offset
        // of 0 is the margin of a line of its own.
        if (margins->column == 0)
            lines.push_back({text, std::nullopt, {}});
        else
            lines.push_back({{}, double(margins->column), text});
    }
    // The one font is passed for both of the grid's fonts, so every part of each line prints
    // alike.
    print::printGridLines(lines, printer, font, font);
    print::pFeed(1);
    printer.endPage();
    printer.endPrint();
}

}  // namespace drav::clients
