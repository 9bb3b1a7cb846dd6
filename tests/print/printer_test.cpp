// The printer object: page files, the missing printer, cancel, images, and
// the current table's record kept across a print.
#include "print/RowSource.h"
#include "tests/print/PrintFixture.h"
#include "util/Error.h"

#include "print/ProgressForm.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace drav::print::test {
namespace {

using PrinterTest = PrintTest;

// Each endPage leaves one page file, and aMeta lists their paths in page order. The files stay
// after endPage so they can be replayed, and are deleted by end().
TEST_F(PrinterTest, PagesAreRecordedUnderTheirFileNamesUntilEnd) {
    QStringList files;
    {
        TPrinter p("Prova", true);
        TFont f(p, "Arial", 10);
        for (int i = 0; i < 3; ++i) {
            p.startPage();
            // The second page gets no text, yet it still gets a file, and that file replays with
            // no texts.
            if (i != 1) printTxt({"pagina"}, std::nullopt, p, f);  // page 2 stays blank
            p.endPage();
        }
        files = p.aMeta();
        ASSERT_EQ(files.size(), 3);
        // The expected name for page 2 is the temporary folder, a slash, the 0x7F character, the
        // page number and ".WMF". Files are numbered from 1, so index 1 is "2".
        const QString expected = QString::fromStdString(m_dir.path()) + "/" + QChar(0x7F) + "2.WMF";
        EXPECT_EQ(files[1], expected);
        for (const QString& f : files) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
        EXPECT_TRUE(replayPage(files[1]).texts.empty());
        // After three startPage/endPage pairs, nPage gives 4, the number the next page would take.
        EXPECT_EQ(p.nPage(), 4);
        p.end();
        // p is still alive here, so the files are removed by end() itself and not by the
        // destructor.
        for (const QString& f : files) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    }
}

// Two printers alive at once (a print made while a preview is open) record
// their pages apart: each page file keeps what its own printer drew, and
// ending one leaves the other's pages in place. A printer made after both
// have ended takes the plain names again.
TEST_F(PrinterTest, TwoPrintersAliveAtOnceKeepTheirOwnPages) {
    // Draws two pages, each holding one line made of the word and the page number, e.g. "elenco1"
    // and "elenco2".
    auto record = [](TPrinter& p, const QString& word) {
        TFont f(p, "Arial", 10);
        for (int i = 1; i <= 2; ++i) {
            p.startPage();
            printTxt({word + QString::number(i)}, std::nullopt, p, f);
            p.endPage();
        }
    };
    // Gives the first text drawn on a replayed page, or an empty string when the page has none.
    auto firstText = [](const QString& file) {
        const auto texts = replayPage(file).texts;
        return texts.empty() ? QString() : texts.front().text;
    };
    QStringList outerFiles;
    {
        TPrinter outer("Elenco", true);
        record(outer, "elenco");
        {
            TPrinter inner("Scheda", true);
            record(inner, "scheda");
            // Both lists are read while both printers are alive, which is when their names could
            // clash.
            outerFiles = outer.aMeta();
            const QStringList innerFiles = inner.aMeta();
            ASSERT_EQ(outerFiles.size(), 2);
            ASSERT_EQ(innerFiles.size(), 2);
            for (int i = 0; i < 2; ++i) {
                // Each page index has a different path in each printer. If inner reused outer's
                // names, its pages would overwrite "elenco1"/"elenco2" and the text checks would
                // fail.
                EXPECT_NE(outerFiles[i], innerFiles[i]);
                EXPECT_EQ(firstText(outerFiles[i]), "elenco" + QString::number(i + 1));
                EXPECT_EQ(firstText(innerFiles[i]), "scheda" + QString::number(i + 1));
            }
            inner.end();
            for (const QString& f : innerFiles) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        }
        for (const QString& f : outerFiles) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
        // Outer's second page still replays its own text after inner's files are gone.
        EXPECT_EQ(firstText(outerFiles[1]), "elenco2");
    }
    TPrinter later("Dopo", true);
    record(later, "dopo");
    // Once no printer is alive, the names start again from the first, so two pages get exactly the
    // paths the outer printer had.
    EXPECT_EQ(later.aMeta(), outerFiles);
}

// The layout leaves by exception before end() is called. Unwinding destroys p, and that alone must
// remove the page file.
TEST_F(PrinterTest, PageFilesGoEvenWhenTheLayoutIsAbandoned) {
    QStringList files;
    try {
        TPrinter p("Prova", true);
        p.startPage();
        p.endPage();
        files = p.aMeta();
        throw Abandoned();
    } catch (const Abandoned&) {
    }
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(QFile::exists(files[0]));
}

TEST_F(PrinterTest, AMissingPrinterIsReportedOnceAndIgnoresEveryCall) {
    // The fourth argument names a printer that is not installed. Construction reports it and
    // leaves p without a device context.
    TPrinter p("Prova", true, false, QString("Stampante che non c'è"));
    EXPECT_FALSE(p.hasDC());
    TFont f(p, "Arial", 10);
    p.startPage();
    printTxt({"niente"}, std::nullopt, p, f);
    p.endPage();
    // With no device context, startPage, printTxt, endPage and endPrint record no page and add no
    // second message.
    p.endPrint();
    EXPECT_TRUE(p.aMeta().isEmpty());
    ASSERT_EQ(m_port.log().messages.size(), 1u);
    EXPECT_EQ(m_port.log().messages[0].text,
              QString::fromUtf8("Impossibile trovare la stampante Stampante che non c'è."));
    EXPECT_EQ(m_port.log().messages[0].mode, 1);
}

TEST_F(PrinterTest, PrintingStraightToPaperNeedsAnInstalledPrinter) {
    // These stations have no printer: only previewed prints can be made.
    TPrinter p("Diretta", false);
    EXPECT_FALSE(p.hasDC());
    ASSERT_EQ(m_port.log().messages.size(), 1u);
    // The printer name in the message is empty, which leaves a blank before the full stop.
    EXPECT_EQ(m_port.log().messages[0].text, "Impossibile trovare la stampante .");
}

// After cancel(), later drawing is dropped. The page already open is still closed and recorded,
// and the next startPage/endPage pair records nothing, so one file holds only "prima".
TEST_F(PrinterTest, CancelStopsDrawingAndStartsNoFurtherPage) {
    TPrinter p("Prova", true);
    TFont f(p, "Arial", 10);
    p.startPage();
    printTxt({"prima"}, std::nullopt, p, f);
    p.cancel();
    printTxt({"dopo"}, std::nullopt, p, f);
    p.endPage();
    p.startPage();
    p.endPage();
    ASSERT_EQ(p.aMeta().size(), 1);
    DrawnPage page = replayPage(p.aMeta()[0]);
    EXPECT_EQ(page.allText(), "prima");
}

TEST_F(PrinterTest, ProgressFormCountsPagesAndItsCancelButtonStopsThePrint) {
    QWidget caller;
    caller.show();
    // The printer disables whichever window is active while its form is up, so caller is made
    // active first.
    QApplication::setActiveWindow(&caller);
    TPrinter p("Stampa scheda cliente", true);
    ProgressForm* form = p.progressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "PRINTDLG");
    EXPECT_EQ(form->windowTitle(), "Stampa scheda cliente");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(caller.isEnabled());  // the caller waits while the print is drawn
    p.startPage();
    p.endPage();
    p.startPage();
    // Label "102" shows the page being drawn, so it reads "2" after the second startPage.
    EXPECT_EQ(form->findChild<QLabel*>("102")->text(), "2");
    // Escape leaves the form open; only button "201" cancels the print and sets lCancel.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->findChild<QPushButton*>("201")->click();
    EXPECT_TRUE(p.lCancel());
    p.endPage();
    p.startPage();
    // The page open at cancel is recorded, and the startPage after cancel adds none, so there are
    // two files.
    EXPECT_EQ(p.aMeta().size(), 2);
    // closeWnd hides the form, re-enables the caller and leaves progressForm null.
    p.closeWnd();
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_EQ(p.progressForm(), nullptr);
}

// Called with no argument, pFeed and setProw read the line feed and the current row. A new
// TPrinter resets them to 1 and 0, even when the last layout changed them and never ended its
// page.
TEST_F(PrinterTest, TheNextPrintStartsWithLineFeedOneAndRowZero) {
    {
        TPrinter p("Prima", true);
        TFont f(p, "Arial", 10);
        p.startPage();
        pFeed(2.5);
        printTxt({"x"}, std::nullopt, p, f);
        // the layout forgets endPage: the row stays where it was
    }
    TPrinter p("Seconda", true);
    EXPECT_EQ(pFeed(), 1);
    EXPECT_EQ(setProw(), 0);
}

// The file without an extension is still drawn, so its format is not taken from the name. The
// unreadable file and the missing file are skipped without error, leaving one image.
TEST_F(PrinterTest, ImagesAreStretchedAndUnreadableOnesSkipped) {
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::string noExtension = m_dir.file("TESTAFAX");
    ASSERT_TRUE(image.save(QString::fromStdString(noExtension), "PNG"));
    drav::test::writeFile(m_dir.file("ROTTO.png"), "not an image");

    TPrinter p("Prova", true);
    p.startPage();
    p.sayBitmap(100, 200, QString::fromStdString(noExtension), 800, 400);
    p.sayBitmap(100, 200, QString::fromStdString(m_dir.file("ROTTO.png")), 800, 400);
    p.sayBitmap(100, 200, QString::fromStdString(m_dir.file("MANCA.png")), 800, 400);
    p.endPage();
    DrawnPage page = replayPage(p.aMeta()[0]);
    ASSERT_EQ(page.images.size(), 1u);
    // Arguments are row, column, file, width and height. So (100, 200, ..., 800, 400) gives a
    // rectangle at x 200, y 100, 800 by 400, with the 4x2 image stretched to fill it.
    EXPECT_EQ(page.images[0], QRectF(200, 100, 800, 400));
}

TEST_F(PrinterTest, CentimetresAreMeasuredFromThePaperEdge) {
    TPrinter p("Prova", true);
    // The page device: 600 dpi, printable area 4.2 mm in from each edge.
    auto [row, col] = p.cmtr2Pix(1.0, 2.0);
    // cmtr2Pix takes row then column in centimetres and measures from the paper edge. 1 cm at 600
    // dpi is 10*600/25.4 ≈ 236.2 pixels, less 99 for the 4.2 mm margin (4.2*600/25.4 ≈ 99.2),
    // giving row ≈ 137. 2 cm gives col ≈ 373.
    EXPECT_NEAR(row, 10 * 600 / 25.4 - 99, 1.0);
    EXPECT_NEAR(col, 20 * 600 / 25.4 - 99, 1.0);
}

// A list of records standing for the current table.
class FakeTable : public RowSource {
public:
    explicit FakeTable(uint32_t count) : m_count(count) {}
    // Record 0 marks end of table, so an empty table starts already at the end.
    void first() override { m_rec = m_count ? 1 : 0; }
    bool next() override {
        if (m_rec == 0) return false;
        // Steps one record. Past the last record it becomes 0, and from then on next returns
        // false.
        m_rec = m_rec < m_count ? m_rec + 1 : 0;
        return m_rec != 0;
    }
    bool eof() const override { return m_rec == 0; }
    uint32_t recNo() const override { return m_rec; }
    // A record number beyond the count lands on 0, the same as end of table.
    void goTo(uint32_t rec) override { m_rec = rec <= m_count ? rec : 0; }
    // Every field reads as the record number, which is enough for a test that only checks
    // positioning.
    Value field(std::string_view) const override { return double(m_rec); }

private:
    uint32_t m_count;
    uint32_t m_rec = 0;
};

// The layout runs the current table to its end while printing. By the time p is destroyed, the
// table is back on record 7, where it stood when p was made.
TEST_F(PrinterTest, TheCurrentTableGoesBackToItsRecordAtEnd) {
    FakeTable table(10);
    table.goTo(7);
    // setCurrentRowSourceProvider returns the provider it replaces. Restoring it afterwards keeps
    // other tests on the original table.
    auto previous = setCurrentRowSourceProvider([&] { return &table; });
    {
        TPrinter p("Prova", true);
        p.startPage();
        table.first();
        while (table.next()) {
        }
        p.endPage();
    }
    setCurrentRowSourceProvider(previous);
    EXPECT_EQ(table.recNo(), 7u);
}

// aMemoLine splits text into lines that fit a width. It wraps at blanks, cuts words longer than a
// line, keeps CR LF breaks and drops trailing blanks. The last line of each paragraph gets
// kParagraphEnd, and empty text gives no lines.
TEST(MemoLines, WrapAtBlanksKeepLineBreaksAndMarkParagraphEnds) {
    drav::test::TempDir dir;
    // A plain TEST gets no fixture, so it sets up its own instance folder and port, and clears the
    // folder at the end.
    setInstanceFolder(dir.path() + "/");
    drav::test::ScopedScriptedPort port;
    TPrinter p("Prova", true);
    TFont f(p, "Courier New", 12);
    // Courier: every character has the same width, so widths count characters.
    const double perChar = p.getTextWidth(QString("M"), f);
    // Expresses ten Courier characters in the unit aMemoLine takes, nHorzRes/80 per column. The
    // 0.01 added below keeps exactly ten characters, as in "dieci car.", from falling outside
    // through rounding.
    const double columns = 10 * perChar / (p.nHorzRes() / 80.0);
    const QChar end(kParagraphEnd);
    struct Case {
        QString text;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"uno due tre quattro", {"uno due", "tre", QString("quattro") + end}},
        {"dieci car. poi", {"dieci car.", QString("poi") + end}},
        {"riga uno\r\nriga due", {QString("riga uno") + end, QString("riga due") + end}},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghij", "klmnopqrst", QString("uvwxyz") + end}},
        {"parola    ", {QString("parola") + end}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(aMemoLine(c.text, columns + 0.01, p, f), c.lines);
    }
    setInstanceFolder("");
}

TEST(MemoLines, MemoAdjMarksEveryParagraphOnce) {
    // memoAdj puts 0x7F before each CR LF and at the end, unless the text already ends with one:
    // "a\r\nb" becomes "a\x7f\r\nb\x7f", while "a\x7f" is left alone. The QString form treats
    // "x\r\n" as a paragraph followed by an empty one.
    EXPECT_EQ(memoAdj(std::string_view("a\r\nb")), "a\x7f\r\nb\x7f");
    EXPECT_EQ(memoAdj(std::string_view("a\x7f")), "a\x7f");
    EXPECT_EQ(memoAdj(QString("x\r\n")), QString("x") + QChar(0x7F) + "\r\n" + QChar(0x7F));
}

}  // namespace
}  // namespace drav::print::test
