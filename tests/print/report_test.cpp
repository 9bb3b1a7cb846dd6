// The report engine over a table and over a list: page breaks with the
// head and column titles on every page, column widths and alignments,
// totals, groups, summary mode, separators and the empty list.
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "print/ListPrint.h"
#include "print/PreviewDriver.h"
#include "print/TReport.h"
#include "tests/print/PrintFixture.h"
#include "util/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <map>

namespace drav::print::test {
namespace {

// A small client table: one record per row, fields by name.
class ClientTable : public RowSource {
public:
    using Record = std::map<std::string, Value>;
    // A table over in-memory rows. Record numbers run from 1, and 0 is end of table, as in
    // FakeTable. Fields are read by name from row m_rec - 1.
    explicit ClientTable(std::vector<Record> rows) : m_rows(std::move(rows)) {}
    void first() override { m_rec = m_rows.empty() ? 0 : 1; }
    bool next() override {
        if (m_rec == 0) return false;
        m_rec = m_rec < m_rows.size() ? m_rec + 1 : 0;
        return m_rec != 0;
    }
    bool eof() const override { return m_rec == 0; }
    uint32_t recNo() const override { return uint32_t(m_rec); }
    void goTo(uint32_t rec) override { m_rec = rec <= m_rows.size() ? rec : 0; }
    Value field(std::string_view name) const override {
        // Past the end, a field gives a blank of the type the first row holds, so number and date
        // columns still format when no record is current.
        if (m_rec == 0) return blank(name);
        auto it = m_rows[m_rec - 1].find(std::string(name));
        // A name absent from the current row gives an empty Value.
        return it == m_rows[m_rec - 1].end() ? Value() : it->second;
    }
    // The block reads the field of whatever record is current each time the report calls it. It
    // captures this, so the table must outlive the report.
    ValueBlock block(const std::string& name) {
        return [this, name] { return field(name); };
    }

private:
    Value blank(std::string_view name) const {
        // With no rows there is no type to copy, so every blank is an empty string.
        if (m_rows.empty()) return std::string();
        Value v = m_rows[0].at(std::string(name));
        if (isNumber(v)) return 0.0;
        if (isDate(v)) return Date();
        return std::string();
    }
    std::vector<Record> m_rows;
    size_t m_rec = 0;
};

// Records are numbered from 1. Names are "Cliente 001" onwards in CP1252, and IMPORTO equals the
// number. Odd records are in MILANO, even ones in the city found later as "CITTÀ STUDI". The day
// is 1 + i % 28, so record 2 has day 3. The first n/2 records are NORD and the rest SUD.
std::vector<ClientTable::Record> clients(int n) {
    std::vector<ClientTable::Record> rows;
    for (int i = 1; i <= n; ++i) {
        rows.push_back(
            {{"CLIENTE", cp(QString("Cliente %1").arg(i, 3, 10, QChar('0')).toStdString())},
             {"CITTA", std::string(i % 2 ? "MILANO" : "CITT\xC0 STUDI")},
             {"IMPORTO", double(i)},
             {"DATA", Date::fromYmd(2026, 3, 1 + i % 28)},
             {"ZONA", std::string(i <= n / 2 ? "NORD" : "SUD")}});
    }
    return rows;
}

TextBlock text(const char* s) {
    // Only the pointer is captured, so s must be a literal or outlive the block.
    return [s] { return QString::fromUtf8(s); };
}

class ReportTest : public PrintTest {
protected:
    // A report on our own printer, so that its pages stay for inspection.
    std::unique_ptr<TReport> report(TPrinter& p, const QString& head, double points = 10,
                                    bool summary = false) {
        // The head line calls the report's own header, but the report is built from these lines.
        // self is filled after construction, and the shared_ptr keeps that slot alive inside the
        // lambda.
        auto self = std::make_shared<TReport*>(nullptr);
        std::vector<TextBlock> lines = {[self, head] { return (*self)->header().sayHdr(head); },
                                        [] { return QString(); }};
        // Built with a single Arial font of the chosen size, the summary flag and p, so the pages
        // stay in p.aMeta() after activate.
        auto r = std::make_unique<TReport>("Stampa", lines, Align::Left, std::vector<TextBlock>{},
                                           Align::Center, std::vector<TextBlock>{}, Align::Left,
                                           std::vector<TFont>{TFont("Arial", points)}, summary, &p);
        *self = r.get();
        return r;
    }
    std::vector<DrawnPage> pages(TPrinter& p) {
        std::vector<DrawnPage> out;
        // Replays every page file of p, in page order.
        for (const QString& f : p.aMeta()) out.push_back(replayPage(f));
        return out;
    }
};

TEST_F(ReportTest, LongListsBreakPagesAndRepeatTheHeadAndTitles) {
    ClientTable table(clients(150));
    table.first();
    // No setRowSource is called, so the report walks the current row source set here.
    auto previous = setCurrentRowSourceProvider([&] { return &table; });
    TPrinter p("Stampa tabulato clienti", true);
    auto r = report(p, "STAMPA TABULATO CLIENTI");
    r->addColumn({text("CLIENTE")}, {table.block("CLIENTE")}, {}, 25);
    r->addColumn({text("CITTA'")}, {table.block("CITTA")}, {}, 20);
    r->activate();
    setCurrentRowSourceProvider(previous);

    std::vector<DrawnPage> all = pages(p);
    ASSERT_GT(all.size(), 1u);
    // The page height less the top margin. No row may end below this.
    const double limit = p.nVertRes() - r->nTopMargin();
    // next is the client number expected next across all pages, so a lost or repeated row breaks
    // the sequence.
    int next = 1;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const DrawnPage& page = all[i];
        ASSERT_GE(page.texts.size(), 4u);
        EXPECT_EQ(page.texts[0].text, "STAMPA TABULATO CLIENTI");
        EXPECT_NE(page.find(QString("PAG. %1").arg(i + 1)), nullptr);
        const DrawnText* title = page.find("CLIENTE");
        ASSERT_NE(title, nullptr);
        EXPECT_NE(page.find("CITTA'"), nullptr);
        // Rows continue where the previous page stopped, none lost or repeated,
        // and none reaches into the foot area.
        for (const DrawnText& t : page.texts) {
            if (!t.text.startsWith("Cliente ")) continue;
            EXPECT_EQ(t.text, QString("Cliente %1").arg(next, 3, 10, QChar('0')));
            ++next;
            EXPECT_GT(textTop(t), textTop(*title));
            // The bottom of each row, its top plus the height of font 1, must stay within limit.
            EXPECT_LE(textTop(t) + r->font(1).nHeight(), limit);
        }
        // The title rule sits between the titles and the first row.
        ASSERT_FALSE(page.lines.empty());
        EXPECT_GT(page.lines[0].y1(), textTop(*title));
    }
    EXPECT_EQ(next, 151);
    // The accented city name comes through from CP1252 into the drawn text.
    EXPECT_EQ(all.back().find(QString::fromUtf8("CITTÀ STUDI"))->text,
              QString::fromUtf8("CITTÀ STUDI"));
    // The table was on record 1 after first(), and the report leaves it there after walking every
    // row.
    EXPECT_EQ(table.recNo(), 1u);  // back where the list was
}

TEST_F(ReportTest, ColumnWidthsAndAlignments) {
    ClientTable table(clients(3));
    // Record 2 is current before printing and must still be current after activate.
    table.goTo(2);
    TPrinter p("Prova", true);
    auto r = report(p, "COLONNE");
    r->setRowSource(&table);
    // Arguments are titles, value blocks, pictures, width in characters of "B", the totals flag,
    // then alignment.
    TRLine& name = r->addColumn({text("CLIENTE")}, {table.block("CLIENTE")}, {}, 25);
    // The "@E" picture writes a comma for the decimals, so 2 prints as "         2,00", filling
    // all 13 places of the picture.
    TRLine& amount = r->addColumn({text("IMPORTO")}, {table.block("IMPORTO")}, {"@E 99,999,999.99"},
                                  12, false, Align::Left);
    // A width of 4 is widened to 8 characters, so a two-digit-year date fits.
    TRLine& date = r->addColumn({text("DATA")}, {table.block("DATA")}, {}, 4);
    // A width of 300 would run off the page, so the column is cut to end at the page width less
    // the left margin.
    TRLine& wide = r->addColumn({text("NOTE")}, {table.block("CITTA")}, {}, 300);
    r->activate();
    EXPECT_EQ(table.recNo(), 2u);

    const double b = r->getTextWidth("B");
    EXPECT_NEAR(name.nSize, 25 * b, 0.01);
    EXPECT_NEAR(name.nCol, r->nLeftMargin(), 0.01);
    // Each column starts one "B" width after the end of the one before.
    EXPECT_NEAR(amount.nCol, name.nCol + name.nSize + b, 0.01);
    EXPECT_NEAR(date.nSize, 8 * b, 0.01);  // dates get room for dd/mm/yy
    EXPECT_NEAR(wide.nCol + wide.nSize, p.nHorzRes() - r->nLeftMargin(), 0.01);

    DrawnPage page = replayPage(p.aMeta()[0]);
    const DrawnText* number = page.find("         2,00");
    ASSERT_NE(number, nullptr) << page.allText().toStdString();
    // The amount ends at the column's right edge even though the column asked for Align::Left.
    EXPECT_NEAR(textRight(*number), amount.nCol + amount.nSize, 1);  // numbers to the right
    const QString day =
        QString::fromStdString(Date::fromYmd(2026, 3, 3).toText(DateFormat::TwoDigitYear));
    const DrawnText* d = page.find(day);
    ASSERT_NE(d, nullptr);
    // Record 2's date (day 3) has its midpoint at the column's midpoint: a date column given no
    // alignment is centred.
    EXPECT_NEAR((d->baseline.x() + textRight(*d)) / 2, date.nCol + date.nSize / 2, 1);
}

TEST_F(ReportTest, TotalsSumOnlyThePrintedItems) {
    ClientTable table(clients(10));
    table.first();
    TPrinter p("Prova", true);
    auto r = report(p, "TOTALI");
    r->setRowSource(&table);
    r->addColumn({text("CLIENTE")}, {table.block("CLIENTE")}, {}, 25);
    r->addColumn({text("TOTALE")}, {table.block("IMPORTO")}, {"@E 99,999,999.99"}, 12, true,
                 Align::Right);
    r->cGrandTotal = "TOTALE";
    ReportCallbacks cb;
    // forCond chooses the records to print. Only the printed ones add to the total, so it is 8 + 9
    // + 10 = 27.
    cb.forCond = [&] { return std::get<double>(table.field("IMPORTO")) > 7; };  // 8, 9, 10
    r->activate(cb);
    DrawnPage page = replayPage(p.aMeta()[0]);
    EXPECT_EQ(page.find("Cliente 007"), nullptr);
    EXPECT_NE(page.find("Cliente 008"), nullptr);
    ASSERT_NE(page.find("TOTALE"), nullptr);
    EXPECT_NE(page.find("        27,00"), nullptr) << page.allText().toStdString();
}

// With no rows there is still one page with the head, "PAG. 1", the titles, a zero total formatted
// through the picture, and a rule.
TEST_F(ReportTest, AnEmptyListStillGivesOnePageWithHeadTitlesAndTotals) {
    ClientTable table({});
    TPrinter p("Prova", true);
    auto r = report(p, "VUOTA");
    r->setRowSource(&table);
    r->addColumn({text("CLIENTE")}, {table.block("CLIENTE")}, {}, 25);
    r->addColumn({text("TOTALE")}, {table.block("IMPORTO")}, {"@E 99,999,999.99"}, 12, true);
    r->cGrandTotal = "TOTALE";
    r->activate();
    ASSERT_EQ(p.aMeta().size(), 1);
    DrawnPage page = replayPage(p.aMeta()[0]);
    EXPECT_NE(page.find("VUOTA"), nullptr);
    EXPECT_NE(page.find("PAG. 1"), nullptr);
    EXPECT_NE(page.find("CLIENTE"), nullptr);
    EXPECT_NE(page.find("TOTALE"), nullptr);
    EXPECT_NE(page.find("         0,00"), nullptr) << page.allText().toStdString();
    EXPECT_FALSE(page.lines.empty());
}

TEST_F(ReportTest, AnEmptyListOfItemsNeverReadsAnItem) {
    std::vector<QString> items;
    TPrinter p("Prova", true);
    auto r = report(p, "LISTA");
    r->setArray(items.size());
    // nAt is the 1-based index of the current item. With zero items, items.at would throw, so any
    // read of an item fails the test.
    r->addColumn({text("VOCE")}, {[&] { return Value(toCp1252(items.at(r->nAt() - 1))); }}, {}, 10);
    r->activate();
    EXPECT_EQ(p.aMeta().size(), 1);
}

TEST_F(ReportTest, ListsGroupsSeparatorsAndSummaries) {
    const std::vector<std::pair<QString, double>> items = {
        {"NORD", 1}, {"NORD", 2}, {"SUD", 3}, {"SUD", 4}, {"SUD", 5}};
    auto build = [&](TPrinter& p, bool summary) {
        auto r = report(p, "ZONE", 10, summary);
        r->setArray(items.size());
        // at captures the raw report pointer, and it lives inside that report's own blocks.
        auto at = [&items, rp = r.get()] { return items[rp->nAt() - 1]; };
        r->addColumn({text("ZONA")}, {[at] { return Value(toCp1252(at().first)); }}, {}, 10);
        r->addColumn({text("IMPORTO")}, {[at] { return Value(at().second); }}, {"@E 9,999.99"}, 8,
                     true);
        // The first block gives the group key, which changes once, from NORD to SUD. The second
        // block gives the footer text.
        r->addGroup([at] { return Value(toCp1252(at().first)); },
                    [at] { return "Fine zona " + at().first; });
        r->cGrandTotal = "TOTALE";
        return r;
    };
    {
        TPrinter p("Dettaglio", true);
        auto r = build(p, false);
        // lSeparator draws a rule after every item line.
        r->lSeparator = true;
        int ended = 0;
        ReportCallbacks cb;
        cb.endGroup = [&] { ++ended; };
        r->activate(cb);
        DrawnPage page = replayPage(p.aMeta()[0]);
        // endGroup runs once for each of the two groups.
        EXPECT_EQ(ended, 2);
        // The footer of a group is printed when the next one starts, with the
        // values of the item that starts it; the last at the end of the data.
        EXPECT_NE(page.find("Fine zona SUD"), nullptr) << page.allText().toStdString();
        // SUD's subtotal is 3 + 4 + 5 = 15 and the grand total is 1 + … + 5 = 15, both "   15,00"
        // in the 8-place picture. "    5,00" is item 5's own line.
        EXPECT_NE(page.find("   15,00"), nullptr) << page.allText().toStdString();
        EXPECT_NE(page.find("    5,00"), nullptr);
        // One rule under the titles, one after each of the 5 lines, one before
        // each group footer.
        EXPECT_GE(page.lines.size(), 1u + 5u + 2u);
    }
    {
        TPrinter p("Riepilogo", true);
        auto r = build(p, true);
        r->activate();
        DrawnPage page = replayPage(p.aMeta()[0]);
        // NORD's subtotal is 3 and the others are 15, so "    5,00" can only be item 5's line. Its
        // absence shows summary mode prints groups and totals but no items.
        EXPECT_EQ(page.find("    5,00"), nullptr);  // no item lines
        EXPECT_NE(page.find("Fine zona SUD"), nullptr) << page.allText().toStdString();
        EXPECT_NE(page.find("   15,00"), nullptr) << page.allText().toStdString();
    }
}

TEST_F(ReportTest, EndCallbackAddsLinesUnderTheColumns) {
    std::vector<double> amounts = {10, 20};
    TPrinter p("Prova", true);
    auto r = report(p, "PAGAMENTI");
    r->setArray(amounts.size());
    r->addColumn({text("N.")}, {[&] { return Value(double(r->nAt())); }}, {}, 4, false,
                 Align::Right);
    r->addColumn({text("IMPORTO")}, {[&] { return Value(amounts[r->nAt() - 1]); }}, {"@E 9,999.99"},
                 10);
    ReportCallbacks cb;
    // end runs after the last item. startLine, say and endLine add a free line laid out on the
    // report's columns.
    cb.end = [&] {
        r->startLine();
        r->say(1, "TOTALE:");
        r->say(2, "30,00", 1, 2);
        r->endLine();
    };
    r->activate(cb);
    DrawnPage page = replayPage(p.aMeta()[0]);
    const DrawnText* label = page.find("TOTALE:");
    const DrawnText* sum = page.find("30,00");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(sum, nullptr);
    EXPECT_NEAR(label->baseline.x(), r->columns()[0]->nCol, 1);
    EXPECT_NEAR(textRight(*sum), r->columns()[1]->nCol + r->columns()[1]->nSize, 1);
    // The label starts at column 1's left edge, and the sum ends at column 2's right edge on the
    // same baseline.
    EXPECT_EQ(label->baseline.y(), sum->baseline.y());
}

}  // namespace
}  // namespace drav::print::test

namespace drav::print::test {
namespace {

QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds. A tool that is missing or too slow leaves the output empty or
    // partial, and the checks below then fail.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The client list as the program prints it: a list report on its own
// printer, shown in the preview, exported to PDF from there.
TEST_F(ReportTest, ClientListOfSomeHundredRowsReadsCleanlyInThePdf) {
    std::vector<ClientTable::Record> rows;
    // 320 rows of long fields at 8 points fill several pages.
    for (int i = 1; i <= 320; ++i) {
        rows.push_back(
            {{"CLIENTE", cp(QString("Cliente %1 S.r.l.").arg(i, 3, 10, QChar('0')).toStdString())},
             {"INDIRIZZO", cp(QString("Via Giuseppe Verdi, %1").arg(i).toStdString())},
             {"CITTA", cp("Città di Castello")},
             {"CAP", std::string("06012")},
             {"TELEFONO", std::string("075 8551234")},
             {"FAX", std::string("075 8551235")},
             {"ATTIVITA", cp(i % 3 ? "Tipografia" : "Studio legale")}});
    }
    ClientTable table(rows);
    table.goTo(5);
    auto previous = setCurrentRowSourceProvider([&] { return &table; });
    // listReport prints on its own printer and opens the preview. activate only returns once the
    // preview is closed.
    auto r = listReport("Stampa tabulato clienti", "STAMPA TABULATO CLIENTI", 8);
    r->addColumn({text("CLIENTE")}, {table.block("CLIENTE")}, {}, 25);
    r->addColumn({text("INDIRIZZO")}, {table.block("INDIRIZZO")}, {}, 25);
    r->addColumn({text("CITTA' E CAP")}, {table.block("CITTA"), table.block("CAP")}, {}, 20);
    r->addColumn({text("TEL. E FAX")}, {table.block("TELEFONO"), table.block("FAX")}, {}, 15);
    r->addColumn({text("ATTIVITA'")}, {table.block("ATTIVITA")}, {}, 18);

    const QString pdf = QString::fromStdString(m_dir.file("clienti.pdf"));
    int pageCount = -1;
    // activate blocks while the preview is open, so a timer does the work. Every 5 ms it checks
    // whether the preview has its page count (negative until then). It then stops, exports the PDF
    // and closes the preview, letting activate return.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        if (previewPageCount() < 0) return;
        poll->stop();
        // The timer is created on the heap with no parent, so it deletes itself once its work is
        // done.
        poll->deleteLater();
        pageCount = previewPageCount();
        EXPECT_TRUE(exportPreviewPdf(pdf));
        closePreview();
    });
    poll->start(5);
    r->activate();  // returns when the preview has closed
    setCurrentRowSourceProvider(previous);
    EXPECT_EQ(table.recNo(), 5u);

    ASSERT_GT(pageCount, 1);
    // The PDF must have as many pages as the preview counted.
    EXPECT_TRUE(runTool("pdfinfo", {pdf})
                    .contains(QRegularExpression(QString("Pages:\\s+%1\\b").arg(pageCount))));
    const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
    // pdftotext separates pages with form feeds.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    int found = 0;
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].trimmed().isEmpty()) continue;
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_TRUE(pages[i].contains("STAMPA TABULATO CLIENTI"));
        EXPECT_TRUE(pages[i].contains(QString("PAG. %1").arg(i + 1)));
        EXPECT_TRUE(pages[i].contains(
            QRegularExpression("CLIENTE\\s+INDIRIZZO\\s+CITTA' E CAP\\s+TEL. E FAX\\s+ATTIVITA'")))
            << pages[i].left(400).toStdString();
        // Counts whole client rows, name to activity. Finding all 320 across pages means none was
        // split, dropped or garbled.
        found += int(pages[i].count(
            QRegularExpression("Cliente \\d{3} S\\.r\\.l\\.\\s+Via Giuseppe Verdi, \\d+\\s+Città "
                               "di Castello\\s+075 8551234\\s+(Tipografia|Studio legale)")));
    }
    EXPECT_EQ(found, 320);
    // If DRAV_PRINT_SAMPLES names a folder, the PDF is copied there for inspection.
    if (QByteArray dir = qgetenv("DRAV_PRINT_SAMPLES"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + "/clienti.pdf");
    }
}

// A number read from a table field without a picture prints at the field's
// width and decimals, so that the columns after it keep their places.
TEST_F(ReportTest, ANumberFieldWithoutPicturePrintsAtItsWidth) {
    const std::string file = m_dir.file("IMPORTI.DBF");
    // IMPORTO is numeric with width 8 and 2 decimals, COLLI numeric with width 3 and no decimals.
    ASSERT_TRUE(data::TableFile::create(
        file,
        {{"NOME", 'C', 10, 0}, {"IMPORTO", 'N', 8, 2}, {"COLLI", 'N', 3, 0}, {"NOTA", 'C', 5, 0}}));
    struct CloseAll {
        // Closes every open table when the test leaves, including when an assertion returns early.
        ~CloseAll() { data::closeAll(); }
    } closeAtEnd;
    data::Table& t = data::dbOpen(true, file, {}, false);
    TPrinter p("Stampa", true);
    auto r = report(p, "IMPORTI");
    // The column gets no picture and no width, so it takes both from the field.
    TRLine& amount = r->addColumn({text("IMPORTO")}, {field(t, "IMPORTO")}, {}, {});
    TRLine& count = r->addColumn({text("N")}, {field(t, "COLLI")}, {}, {});
    struct Case {
        TRLine& column;
        double value;
        QString printed;
    };
    // With no "@E" picture the decimal point stays a point. IMPORTO pads to 8 places, so 123.45
    // gives "  123.45". 1234 needs four places in COLLI's three, so it prints as "***".
    const Case cases[] = {
        {amount, 123.45, "  123.45"}, {amount, -7, "   -7.00"}, {amount, 0, "    0.00"},
        {count, 42, " 42"},           {count, 1234, "***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.column.formatted(0, Value(c.value)), c.printed);
    }
}

}  // namespace
}  // namespace drav::print::test
