// The texts of the run's prints, checked as data: the card's lines and the
// confirmation's document name and couriers.
#include "tests/runs/RunsFixture.h"

#include "runs/RunPrints.h"
#include "util/Text.h"

namespace drav::runs::test {
namespace {

using print::GridLine;

TEST(RunCardPrint, LabelsValuesAndTwelveLinesPerNote) {
    setDateFormat(DateFormat::TwoDigitYear);
    runs::Run r = blankRun();
    r.numero = 7;
    r.data = Date::fromYmd(2026, 3, 5);
    r.ora = "09:30";
    r.cliente = padTo("Rossi", 35);
    r.buoni = 2;
    r.pony1 = padTo("AB", 4);
    r.importo1 = 1234.5;
    r.contanti = true;
    r.impcont = 12.5;
    r.notmitt = std::string(75, 'x') + "\r\nsecondo rigo";
    const std::vector<GridLine> lines = cardLines(r, Date::fromYmd(2026, 3, 6));
    setDateFormat(DateFormat::FourDigitYear);

    auto valueOf = [&](const char* label, int nth = 1) {
        for (const GridLine& l : lines)
            if (l.text == QString::fromUtf8(label) && --nth == 0) return l.value;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(lines.front(), (GridLine{"STAMPA SCHEDA CORSA", 37, "06/03/26"}));
    EXPECT_EQ(valueOf("N.:"), "7");
    EXPECT_EQ(valueOf("DATA:"), "05/03/26");
    EXPECT_EQ(valueOf("ORA:"), "09:30");
    EXPECT_EQ(valueOf("RICHIEDENTE:"), "Rossi");
    EXPECT_EQ(valueOf("BUONI:"), "2");
    EXPECT_EQ(valueOf("PONY:"), "AB");
    EXPECT_EQ(valueOf("IMPORTO:"), "1.234,50");
    EXPECT_EQ(valueOf("IMPORTO:", 2), "0,00");
    EXPECT_EQ(valueOf("CONTANTI:"), "SI");
    EXPECT_EQ(valueOf("IMPORTO:", 3), "12,50");
    EXPECT_EQ(valueOf("CITTA':", 2), "");  // the recipient's town, blank

    // The notes: a title, an empty line, then exactly 12 lines in the
    // fixed-pitch font; a long word is cut at 70.
    size_t at = 0;
    while (at < lines.size() && lines[at].text != "NOTE MITTENTE:") ++at;
    ASSERT_LT(at + 13, lines.size());
    EXPECT_EQ(lines[at + 2].text, QString(70, 'x'));
    EXPECT_EQ(lines[at + 3].text, "xxxxx");
    EXPECT_EQ(lines[at + 4].text, "secondo rigo");
    for (size_t i = at + 2; i < at + 14; ++i) EXPECT_TRUE(lines[i].mono) << i;
    EXPECT_EQ(lines[at + 14].text, "");
    EXPECT_EQ(lines[at + 15].text, "NOTE DESTINATARIO:");
    // Always the same number of lines, whatever the notes hold.
    EXPECT_EQ(lines.size(), at + 16 + 1 + 12);
    EXPECT_EQ(cardLines(blankRun(), Date()).size(), lines.size());
}

TEST(RunFax, DocumentNameAndCouriers) {
    runs::Run r = blankRun();
    r.cliente = padTo("  Rossi Mario", 35);
    r.pony1 = padTo("AB", 4);
    EXPECT_EQ(faxDocument(r), "Fax di conferma a Rossi Mario");
    EXPECT_EQ(faxCouriers(r), "AB");
    r.pony2 = padTo("CD", 4);
    EXPECT_EQ(faxCouriers(r), "AB/CD");
}

}  // namespace
}  // namespace drav::runs::test
