// The printed invoice and the accounting page, replayed from their page
// files: one identical page per copy, the "#" left out, the price of a line
// without quantity but no amount, totals worked out on the page, the
// invoice margin, the billing text in place of the address.
#include "invoicing/InvoicePrint.h"

#include "clients/Client.h"
#include "print/TPrinter.h"
#include "tests/print/PageRecorder.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/TempDir.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace drav::invoicing {
namespace {

using clients::padTo;
using print::test::DrawnPage;
using print::test::replayPage;

class InvoicePrintTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so m_dir already has its path here. The two-digit
    // year format is what makes the first test expect "Data: 31/03/24" rather than a four-digit
    // year.
    InvoicePrintTest() {
        setInstanceFolder(m_dir.path() + "/");
        setPrintMargin(5);
        setDateFormat(DateFormat::TwoDigitYear);
    }
    // Puts back an empty instance folder and the four-digit date format, so later tests do not
    // inherit the temporary folder or the short year.
    ~InvoicePrintTest() override {
        setInstanceFolder("");
        setDateFormat(DateFormat::FourDigitYear);
    }

    // Fields are padded to their fixed widths (35, 16, 25, 40). The four lines cover each case the
    // print tests check. The first gives an amount of 10 × 2.50 = 25.00. The second ends in '#'.
    // The third has quantity 0 but a price of 9.00. The fourth has no description and counts for 2
    // × 1.25 = 2.50.
    static Invoice invoice() {
        Invoice f = newInvoice(Date::fromYmd(2024, 3, 31));
        f.numero = 12;
        f.cliente = padTo("ROSSI", 35);
        f.ragsoc[0] = padTo("Rossi S.r.l.", 35);
        f.indirizzo = padTo("Via Roma 1", 35);
        f.cap = "20100";
        f.citta = padTo("MILANO", 35);
        f.provincia = "MI";
        f.partiva = padTo("01234567890", 16);
        f.pagamento = padTo("30 giorni data fattura", 25);
        f.lines[0] = {10, padTo("Consegne", 40), 2.50};
        f.lines[1] = {1, padTo("Spese anticipate #", 40), 30.00};
        f.lines[2] = {0, padTo("Solo prezzo", 40), 9.00};
        f.lines[3] = {2, padTo("", 40), 1.25};
        return f;
    }
    // skip is the invoice margin in grid rows, as the margin test shows with 4 rows. The "KOLT
    // Software" name expected on the page comes from defaultLetterhead; only its VAT number is
    // replaced.
    static InvoiceSettings settings(int skip = 0) {
        InvoiceSettings s;
        s.vatRate = 20;
        s.skip = skip;
        s.letterhead = defaultLetterhead();
        s.letterhead.vatNumber = "09876543210";
        return s;
    }
    // The pages of the invoice printed in copies copies.
    std::vector<DrawnPage> pages(const Invoice& f, int copies, const InvoiceSettings& s) {
        print::TPrinter p(QStringLiteral("Stampa fattura"), true);
        printInvoicePages(p, f, copies, s);
        // Divides the vertical resolution into a 66-row grid; the row height is read after
        // printing, from the same printer the pages came from.
        m_row = p.nVertRes() / 66.0;
        std::vector<DrawnPage> out;
        // Each page file listed by aMeta is replayed into texts and lines; the printer is
        // cancelled only after every file has been read.
        for (const QString& file : p.aMeta()) out.push_back(replayPage(file));
        p.cancel();
        return out;
    }
    // Matches the trimmed text whole, so "25,00" does not match inside a longer amount, and a
    // trailing blank does not count. find is used where the blank itself must be checked.
    static bool has(const DrawnPage& page, const QString& text) {
        for (const auto& t : page.texts)
            if (t.text.trimmed() == text) return true;
        return false;
    }

    drav::test::ScopedScriptedPort m_port;
    drav::test::TempDir m_dir;
    double m_row = 0;  // the height of a grid row on the last printer
};

// Three copies must give three pages with the same text. Expected totals: 25 + 30 + 2.50 = 57,50
// taxable; VAT 20% of 27.50 = 5,50, the '#' line being exempt; 57.50 + 5.50 = 63,00.
TEST_F(InvoicePrintTest, OneIdenticalPagePerCopyWithTheTotalsOfThePage) {
    const std::vector<DrawnPage> printed = pages(invoice(), 3, settings());
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[1].allText(), printed[0].allText());
    EXPECT_EQ(printed[2].allText(), printed[0].allText());
    const DrawnPage& p = printed[0];
    for (const char* text : {"KOLT Software",
                             "P.I. 09876543210",
                             "FATTURA N. 12",
                             "Data: 31/03/24",
                             "Cliente",
                             "Rossi S.r.l.",
                             "20100  MILANO  MI",
                             "Tel.:",
                             "P.IVA/C.F.: 01234567890",
                             "DESCRIZIONE",
                             "QUANTITA'",
                             "PREZZO",
                             "IMPORTO",
                             "Consegne",
                             "Spese anticipate",
                             "25,00",
                             "30,00",
                             "IMPONIBILE",
                             "57,50",
                             "IVA 20%",
                             "5,50",
                             "TOTALE FATTURA",
                             "63,00",
                             "30 giorni data fattura",
                             "RESPONSABILITA' E SALVO DIVERSA COMUNICAZIONE"})
        EXPECT_TRUE(has(p, QString::fromUtf8(text))) << text << "\n" << p.allText().toStdString();
    // find keeps the trailing blank, so this proves the '#' is replaced by a blank and the
    // description keeps its width.
    EXPECT_TRUE(p.find(QStringLiteral("Spese anticipate "))) << "the # is left out, not its blank";
    EXPECT_FALSE(has(p, QStringLiteral("Spese anticipate #")));
    // The price of the line without quantity prints, no amount of it does;
    // the line without description prints nothing but counts (2 × 1.25).
    EXPECT_TRUE(has(p, QStringLiteral("9,00")));
    // The quantity-0 line prints its 9,00 price but no 0,00 amount.
    EXPECT_FALSE(has(p, QStringLiteral("0,00")));
    // The description-less line prints nothing, although its 2.50 is inside the 57,50.
    EXPECT_FALSE(has(p, QStringLiteral("1,25")));
}

// The letterhead name must keep the same baseline, while the heading drops by 4 rows, within one
// device unit.
TEST_F(InvoicePrintTest, TheInvoiceMarginMovesTheBodyDown) {
    const DrawnPage plain = pages(invoice(), 1, settings(0))[0];
    const DrawnPage lower = pages(invoice(), 1, settings(4))[0];
    const auto* a = plain.find(QStringLiteral("FATTURA N. 12"));
    const auto* b = lower.find(QStringLiteral("FATTURA N. 12"));
    ASSERT_TRUE(a && b);
    const auto* name = plain.find(QStringLiteral("KOLT Software"));
    const auto* name4 = lower.find(QStringLiteral("KOLT Software"));
    ASSERT_TRUE(name && name4);
    EXPECT_DOUBLE_EQ(name->baseline.y(), name4->baseline.y());
    ASSERT_GT(m_row, 0);
    EXPECT_NEAR(b->baseline.y() - a->baseline.y(), 4 * m_row, 1.0);
}

TEST_F(InvoicePrintTest, TheBillingTextTakesThePlaceOfTheAddress) {
    Invoice f = invoice();
    // The CRLF splits the billing text into two printed lines; the street address and the "Tel.:"
    // label are then absent.
    f.fatturaz = "Rossi S.r.l. - Ufficio acquisti\r\nCasella postale 12";
    const DrawnPage p = pages(f, 1, settings())[0];
    EXPECT_TRUE(has(p, QStringLiteral("Rossi S.r.l. - Ufficio acquisti")));
    EXPECT_TRUE(has(p, QStringLiteral("Casella postale 12")));
    EXPECT_FALSE(has(p, QStringLiteral("Via Roma 1")));
    EXPECT_FALSE(has(p, QStringLiteral("Tel.:")));
}

// Where the ink of a drawn text lies on the page.
QRectF inkBox(const print::test::DrawnText& t) {
    // tightBoundingRect is relative to the text origin; translating by the baseline puts the box
    // in page coordinates.
    return QFontMetricsF(t.font).tightBoundingRect(t.text).translated(t.baseline);
}

// A letterhead filling every field is printed with margins 0 and 2. No two ink boxes may overlap,
// and no rule may cross any box.
TEST_F(InvoicePrintTest, AFullLetterheadLeavesEveryTextReadable) {
    InvoiceSettings s = settings();
    Letterhead& l = s.letterhead;
    l.name = "Lampo Recapiti";
    l.owner = "di Sergio Valmieri";
    l.activity = "Pony express e consegne urbane";
    l.vatNumber = "77059690717";
    l.chamber = "VN-641705";
    l.telephone = "0888 440210";
    l.address = "Via dei Tessitori 18 - 28170 Valdorno";
    l.fax = "0888 440211";
    for (int skip : {0, 2}) {
        s.skip = skip;
        const DrawnPage p = pages(invoice(), 1, s)[0];
        std::vector<std::pair<QString, QRectF>> inks;
        for (const auto& t : p.texts)
            if (!t.text.trimmed().isEmpty()) inks.emplace_back(t.text.trimmed(), inkBox(t));
        for (size_t i = 0; i < inks.size(); ++i) {
            for (size_t j = i + 1; j < inks.size(); ++j)
                EXPECT_FALSE(inks[i].second.intersects(inks[j].second))
                    << "margin " << skip << ": \"" << inks[i].first.toStdString() << "\" over \""
                    << inks[j].first.toStdString() << "\"";
            for (const QLineF& rule : p.lines) {
                const QRectF& box = inks[i].second;
                // Only y1 is tested, so each rule is treated as horizontal. The strict comparisons
                // let a rule that touches a box edge pass.
                const bool across = rule.y1() > box.top() && rule.y1() < box.bottom() &&
                                    std::max(rule.x1(), rule.x2()) > box.left() &&
                                    std::min(rule.x1(), rule.x2()) < box.right();
                EXPECT_FALSE(across) << "margin " << skip << ": a rule runs through \""
                                     << inks[i].first.toStdString() << "\"";
            }
        }
        EXPECT_TRUE(p.find(QStringLiteral("FATTURA N. 12")));
    }
}

TEST_F(InvoicePrintTest, ALetterheadThatFitsKeepsTheGridPositions) {
    // The name alone and the tax line end above the heading's row: the
    // heading stays on the row of the telephone line, as without letterhead.
    const DrawnPage p = pages(invoice(), 1, settings())[0];
    const auto* name = p.find(QStringLiteral("KOLT Software"));
    const auto* heading = p.find(QStringLiteral("FATTURA N. 12"));
    ASSERT_TRUE(name && heading);
    ASSERT_GT(m_row, 0);
    // The top of the text is its baseline minus the ascent. With the 66-row grid, the name must
    // start at row 3 and the heading at row 6.
    EXPECT_NEAR(name->baseline.y() - QFontMetricsF(name->font).ascent(), 3 * m_row, 1.0);
    EXPECT_NEAR(heading->baseline.y() - QFontMetricsF(heading->font).ascent(), 6 * m_row, 1.0);
}

}  // namespace
}  // namespace drav::invoicing
