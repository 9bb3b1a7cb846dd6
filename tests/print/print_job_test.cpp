// Printing from the preview (the print form, ranges and copies, with a fake
// printer), PDF files and mail.
#include "print/Launcher.h"
#include "print/PrintForm.h"
#include "print/PrintJob.h"
#include "print/TMail.h"
#include "tests/print/PrintFixture.h"

#include "print/PagePicture.h"
#include "util/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace drav::print::test {
namespace {

// A printer that keeps the text of every page it is given.
struct FakePrinter : PrintTarget {
    // The two pointers belong to the fixture, which must outlive each printer the factory makes.
    QStringList* pages;
    QString* title;
    explicit FakePrinter(QStringList* p, QString* t) : pages(p), title(t) {}
    bool begin(const QString& t) override {
        *title = t;
        return true;
    }
    // The page index and size are ignored. The picture is replayed into a recorder, and only its
    // text is kept, one entry per printed page.
    void printPage(int, const QPicture& picture, QSize) override {
        PageRecorder recorder;
        QPainter painter(&recorder);
        drawPage(painter, picture);
        painter.end();
        *pages << recorder.page().allText();
    }
    void end() override {}
};

class PrintJobTest : public PrintTest {
protected:
    PrintJobTest() {
        // The previous factory is kept so the destructor can restore it. The name "Spenta" makes
        // the factory return null, which stands for a printer that cannot be opened.
        m_previous =
            setPrintTargetFactory([this](const QString& name) -> std::unique_ptr<PrintTarget> {
                m_printerAsked = name;
                if (name == "Spenta") return nullptr;
                return std::make_unique<FakePrinter>(&m_printed, &m_title);
            });
    }
    ~PrintJobTest() override { setPrintTargetFactory(m_previous); }

    PrintTargetFactory m_previous;
    QStringList m_printed;
    QString m_title;
    QString m_printerAsked;
};

TEST_F(PrintJobTest, RangesAndCopiesComeOutCollated) {
    // Each case's choice holds printer, range (1 all, 2 current, 3 selection), from, to and
    // copies. The last argument of printRecordedPages is the current page, 2. Copies come out
    // collated, 1-2-3 then 1-2-3, and zero copies print nothing.
    auto doc = makeDocument(3, "Stampa tabulato corse");
    struct Case {
        const char* what;
        PrintChoice choice;
        QStringList pages;
    };
    const std::vector<Case> cases = {
        {"all pages twice",
         {"HP", 1, 0, 0, 2},
         {"Pagina 1", "Pagina 2", "Pagina 3", "Pagina 1", "Pagina 2", "Pagina 3"}},
        {"the current page twice", {"HP", 2, 0, 0, 2}, {"Pagina 2", "Pagina 2"}},
        {"a selection", {"HP", 3, 2, 3, 1}, {"Pagina 2", "Pagina 3"}},
        {"no copies", {"HP", 1, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_printed.clear();
        // waitTexts is cleared so each case sees only its own progress texts.
        m_port.log().waitTexts.clear();
        printRecordedPages(*doc, c.choice, 2);
        EXPECT_EQ(m_printed, c.pages);
        EXPECT_EQ(m_title, "Stampa tabulato corse");
        // The print-progress box counts pages across copies.
        QStringList counted{""};  // the box opens empty
        // For six printed pages the box shows "", then 1 through 6. With no copies it shows only
        // the empty opening text.
        for (int i = 1; i <= c.pages.size(); ++i) counted << QString::number(i);
        EXPECT_EQ(QStringList(m_port.log().waitTexts.begin(), m_port.log().waitTexts.end()),
                  counted);
        // No message may be left pending once printing ends.
        EXPECT_EQ(curMsg(), std::nullopt);
    }
}

TEST_F(PrintJobTest, APrinterThatCannotBeOpenedIsReported) {
    auto doc = makeDocument(1);
    // The failed open prints nothing and names the printer in its message.
    printRecordedPages(*doc, {"Spenta", 1, 0, 0, 1}, 1);
    EXPECT_TRUE(m_printed.isEmpty());
    ASSERT_FALSE(m_port.log().messages.empty());
    EXPECT_EQ(m_port.log().messages.back().text, "Impossibile trovare la stampante Spenta.");
    EXPECT_EQ(curMsg(), std::nullopt);
}

// Each case sets the fields, confirms, and checks whether the form accepts. On a refusal it
// expects one message and focus on the offending field.
TEST_F(PrintJobTest, PrintFormRulesRunOnConfirm) {
    struct Case {
        const char* what;
        QString printer;
        int option;  // 1, 2, 3
        QString from, to;
        bool accepted;
        const char* focused;
        QString copies = "1";
    };
    const std::vector<Case> cases = {
        {"all pages", "HP", 1, "0", "99", true, ""},
        {"current page", "HP", 2, "", "", true, ""},
        {"a good selection", "HP", 3, "2", "4", true, ""},
        {"first page below 1", "HP", 3, "0", "4", false, "105"},
        {"first page beyond the last", "HP", 3, "5", "5", false, "105"},
        {"last page before the first", "HP", 3, "3", "2", false, "106"},
        {"last page beyond the last", "HP", 3, "1", "5", false, "106"},
        {"no printer", "", 1, "1", "4", false, "101"},
        {"no copies", "HP", 1, "", "", false, "107", "0"},
        {"copies left empty", "HP", 1, "", "", false, "107", ""},
        {"too many copies", "HP", 1, "", "", false, "107", "100"},
        {"the most copies", "HP", 1, "", "", true, "", "99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_port.log().messages.clear();
        PrintForm form(c.printer, 4);
        EXPECT_EQ(form.objectName(), "PRINT");
        EXPECT_EQ(form.windowTitle(), "Stampa");
        form.show();
        // Clicking the button must enable the page fields for a selection only. The checks on the
        // next lines rely on this.
        form.findChild<QRadioButton*>(QString::number(101 + c.option))->click();
        auto* from = form.findChild<QLineEdit*>("105");
        auto* to = form.findChild<QLineEdit*>("106");
        EXPECT_EQ(from->isEnabled(), c.option == 3);
        EXPECT_EQ(to->isEnabled(), c.option == 3);
        from->setText(c.from);
        to->setText(c.to);
        form.findChild<QLineEdit*>("107")->setText(c.copies);
        form.findChild<QPushButton*>("201")->click();
        EXPECT_EQ(form.result() == QDialog::Accepted, c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(m_port.log().messages.size(), 1u);
            EXPECT_EQ(m_port.log().messages[0].text, "Campo non valido.");
            ASSERT_NE(form.focusWidget(), nullptr);
            EXPECT_EQ(form.focusWidget()->objectName(), c.focused);
        } else {
            EXPECT_TRUE(m_port.log().messages.empty());
        }
    }
}

TEST_F(PrintJobTest, PrintFormStartsFromTheDocumentsPrinterAndAllPages) {
    PrintForm form("Ufficio", 7);
    // With no choice made, the form offers the printer it was given, all pages and one copy, with
    // from/to spanning 1 to the page count (7 here).
    PrintChoice c = form.choice();
    EXPECT_EQ(c.printer, "Ufficio");
    EXPECT_EQ(c.range, 1);
    EXPECT_EQ(c.from, 1);
    EXPECT_EQ(c.to, 7);
    EXPECT_EQ(c.copies, 1);
    EXPECT_EQ(form.findChild<QComboBox*>("101")->currentText(), "Ufficio");
}

// Only standard output is returned, after waiting at most 30 s. A missing tool gives an empty
// string, so the checks fail instead of throwing.
QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

using PdfTest = PrintTest;

TEST_F(PdfTest, OnePdfPagePerRecordedPageWithItsText) {
    auto doc = makeDocument(4);
    const QString pdf = QString::fromStdString(m_dir.file("out.pdf"));
    ASSERT_TRUE(doc->savePdf(pdf, true, false));
    const QString info = runTool("pdfinfo", {pdf});
    // pdfinfo must report four pages and an A4 page size. pdftotext then reads each page alone
    // through -f and -l.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    for (int page = 1; page <= 4; ++page) {
        const QString text = runTool("pdftotext", {"-layout", "-f", QString::number(page), "-l",
                                                   QString::number(page), pdf, "-"});
        EXPECT_EQ(text.trimmed(), QStringLiteral("Pagina %1").arg(page));
    }
    // A PDF shows a single progress text, not one per page.
    EXPECT_EQ(m_port.log().waitTexts, std::vector<QString>{"Generazione PDF in corso..."});
    EXPECT_EQ(curMsg(), std::nullopt);
}

TEST_F(PdfTest, AFileThatCannotBeWrittenIsReported) {
    auto doc = makeDocument(1);
    // The folder "manca" is not created first, so the file cannot be written. The message quotes
    // the full path.
    const QString pdf = QString::fromStdString(m_dir.file("manca/out.pdf"));
    EXPECT_FALSE(doc->savePdf(pdf, true, false));
    ASSERT_FALSE(m_port.log().messages.empty());
    EXPECT_EQ(m_port.log().messages.back().text, "Impossibile creare il file " + pdf + ".");
}

TEST_F(PdfTest, ChosenNamesGetTheirExtensionBeforeTheOverwriteQuestion) {
    const QString dir = QString::fromStdString(m_dir.path());
    drav::test::writeFile(m_dir.file("vecchia.pdf"), "%PDF old");
    struct Case {
        QString chosen;
        int answer;  // 0: no question expected
        std::optional<QString> result;
    };
    const std::vector<Case> cases = {
        {dir + "/fattura", 0, dir + "/fattura.pdf"},
        {dir + "/fattura.PDF", 0, dir + "/fattura.PDF"},
        {dir + "/fattura.txt", 0, dir + "/fattura.txt.pdf"},
        {dir + "/vecchia.pdf", 2, std::nullopt},
        {dir + "/vecchia.pdf", 1, dir + "/vecchia.pdf"},
        // Typed without extension: the existing file is still protected.
        {dir + "/vecchia", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        m_port.log().messages.clear();
        // The queued answer is given to the next question: 1 overwrites and 2 refuses, giving
        // nothing. Mode 2 is the kind of question asked.
        if (c.answer) m_port.answer(c.answer);
        EXPECT_EQ(confirmPdfName(c.chosen), c.result);
        if (c.answer) {
            ASSERT_EQ(m_port.log().messages.size(), 1u);
            EXPECT_EQ(m_port.log().messages[0].text,
                      QString::fromUtf8("Il file ") + dir +
                          QString::fromUtf8("/vecchia.pdf già esiste. Lo sovrascrivo?"));
            EXPECT_EQ(m_port.log().messages[0].mode, 2);
        } else {
            EXPECT_TRUE(m_port.log().messages.empty());
        }
    }
}

// The mail program replaced by a script that notes its arguments and
// returns at once, as a mail program already running does; the attachment
// is read only later, when the user sends the mail.
class MailTest : public PrintTest {
protected:
    // The script writes its arguments to args.tmp and exits at once. Half a second later, in the
    // background, it copies the attachment to seen.pdf, stripping any attachment='…' wrapping, and
    // only then renames args.tmp to args.txt.
    MailTest() {
        m_script = QString::fromStdString(m_dir.file("mailer.sh"));
        drav::test::writeFile(m_script.toStdString(),
                              "#!/bin/sh\n"
                              "d=$(dirname \"$0\")\n"
                              "printf '%s\\n' \"$@\" > \"$d/args.tmp\"\n"
                              "(\n"
                              "  sleep 0.5\n"
                              "  for a in \"$@\"; do\n"
                              "    f=${a#attachment=\\'}; f=${f%\\'}\n"
                              "    [ -f \"$f\" ] && cp \"$f\" \"$d/seen.pdf\"\n"
                              "  done\n"
                              "  mv \"$d/args.tmp\" \"$d/args.txt\"\n"
                              ") &\n"
                              "exit 0\n");
        // Without the execute bit the launcher could not run the script.
        QFile::setPermissions(m_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_previous = setLauncher(std::make_unique<ProcessLauncher>(m_script));
        // The constructor saves KOLT_NET_MARKER and the destructor restores it, so a test that
        // sets it leaves other tests unchanged.
        m_marker = qgetenv("KOLT_NET_MARKER");
    }
    ~MailTest() override {
        setLauncher(std::move(m_previous));
        qputenv("KOLT_NET_MARKER", m_marker);
    }
    // The arguments, once the mailer has read its attachment.
    QStringList args() {
        const QString done = QString::fromStdString(m_dir.file("args.txt"));
        // Waits at most 200 × 50 ms = 10 s. args.txt appears only after the attachment was read,
        // and it is removed so the next call waits for a new run.
        for (int i = 0; i < 200 && !QFile::exists(done); ++i) QTest::qWait(50);
        QStringList a = QString::fromStdString(drav::test::readFile(done.toStdString()))
                            .split('\n', Qt::SkipEmptyParts);
        QFile::remove(done);
        return a;
    }
    QStringList pdfsLeft() {
        // Only PDFs directly in the folder are listed, not those in MAIL subfolders.
        return QDir(QString::fromStdString(m_dir.path())).entryList({"*.pdf"}, QDir::Files);
    }
    bool seen() {
        const QString f = QString::fromStdString(m_dir.file("seen.pdf"));
        // An empty copy does not count as seen. The file is removed so each check sees only the
        // latest mail.
        const bool was = QFile::exists(f) && QFileInfo(f).size() > 0;
        QFile::remove(f);
        return was;
    }

    QString m_script;
    std::unique_ptr<Launcher> m_previous;
    QByteArray m_marker;
};

TEST_F(MailTest, TheDesktopMailProgramGetsAPdfOfItsOwnThatStaysWithTheInstance) {
    auto doc = makeDocument(2, "Stampa ricevuta");
    // Mailing puts the PDF in a numbered MAIL folder and names it after the document title. The
    // launcher is handed the command and its arguments.
    ASSERT_TRUE(doc->savePdf(std::nullopt, true, true));
    const QString first = QString::fromStdString(m_dir.path()) + "/MAIL001/Stampa ricevuta.pdf";
    EXPECT_EQ(args(), QStringList({"xdg-email", "--utf8", "--attach", first}));
    EXPECT_TRUE(seen());

    // A second mail of the same document while the first is still open in
    // the mail program: each has its own file.
    ASSERT_TRUE(doc->savePdf(std::nullopt, true, true));
    const QString second = QString::fromStdString(m_dir.path()) + "/MAIL002/Stampa ricevuta.pdf";
    EXPECT_EQ(args(), QStringList({"xdg-email", "--utf8", "--attach", second}));
    EXPECT_TRUE(seen());
    // The first PDF must still exist after the second mail, because its mail program may read it
    // later.
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(m_port.log().messages.empty());
}

TEST_F(MailTest, ANetworkStationStartsThunderbirdDirectly) {
    drav::test::writeFile(m_dir.file("NET"), "");
    // Once the marker file exists, the station runs thunderbird -compose with attachment='path'
    // instead of xdg-email.
    qputenv("KOLT_NET_MARKER", QByteArray::fromStdString(m_dir.file("NET")));
    // A title that would break the command line or the folder is made safe.
    auto doc = makeDocument(1, "Stampa acconti di D'Angelo/Rossi");
    ASSERT_TRUE(doc->savePdf(std::nullopt, true, true));
    const QString pdf =
        QString::fromStdString(m_dir.path()) + "/MAIL001/Stampa acconti di D_Angelo_Rossi.pdf";
    EXPECT_EQ(args(), QStringList({"thunderbird", "-compose", "attachment='" + pdf + "'"}));
    EXPECT_TRUE(seen());
}

// A recipient that looks like an option reaches the mail program as an
// address.
TEST_F(MailTest, RecipientsAreNeverOptions) {
    TMail mail(QStringLiteral("Fattura"), {}, {}, {}, false, true, {},
               {{"Ufficio", "-print@esempio.it"}, {"Copia", "b@esempio.it"}});
    mail.activate();
    EXPECT_EQ(mail.nRetCode(), 0);
    // The first recipient becomes a mailto: address and the other one a --cc. An address that
    // starts with '-' therefore can never be read as an option.
    EXPECT_EQ(args(), QStringList({"xdg-email", "--utf8", "--subject", "Fattura", "--cc",
                                   "b@esempio.it", "mailto:-print@esempio.it"}));
}

TEST_F(MailTest, AMailProgramThatCannotStartIsReportedAndLeavesNoPdf) {
    // The launcher points at a script that does not exist, so the mail program cannot start.
    setLauncher(std::make_unique<ProcessLauncher>(QString::fromStdString(m_dir.file("manca.sh"))));
    auto doc = makeDocument(1);
    doc->savePdf(std::nullopt, true, true);
    EXPECT_TRUE(pdfsLeft().isEmpty());
    // The failure removes the PDF and the MAIL001 folder made for it, and gives one message.
    EXPECT_FALSE(QDir(QString::fromStdString(m_dir.path())).exists("MAIL001"));
    ASSERT_EQ(m_port.log().messages.size(), 1u);
    EXPECT_EQ(m_port.log().messages[0].text, "Error initializing mail.");
}

}  // namespace
}  // namespace drav::print::test
