// The advances and pay statement screens driven through their forms,
// offscreen: the advances list with its title, opening position and
// buttons, the card with its amount rule, the receipt printed after an add
// and on request (two copies, the amount line), edit and delete; the
// statement after its period question with its read-only figures, its list
// and its print, a void period and a cancelled one.
#include "tests/clients/CourierMoneyFixture.h"

#include "clients/CourierMoney.h"
#include "data/access/ScopedTable.h"
#include "print/PreviewDriver.h"
#include "print/TableRowSource.h"
#include "tests/support/PdfText.h"
#include "tests/support/gui/ModalScript.h"
#include "tests/support/gui/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace drav::clients::test {
namespace {

using drav::test::ModalScript;

// Controls on these forms are found by object name, which is the decimal id as text; the lookup
// returns null when no line edit has that name.
QLineEdit* edit(QWidget* form, int id) {
    return form->findChild<QLineEdit*>(QString::number(id));
}

// Same lookup by numeric name, for push buttons.
QPushButton* button(QWidget* form, int id) {
    return form->findChild<QPushButton*>(QString::number(id));
}

// Types over the field's text as the user does: focus, select all, keys.
void type(QWidget* form, int id, const char* text) {
    QLineEdit* e = edit(form, id);
    ASSERT_NE(e, nullptr) << id;
    // The form is made active and pending events are processed so the field holds the focus when
    // the key clicks arrive.
    QApplication::setActiveWindow(form);
    e->setFocus();
    QApplication::processEvents();
    // Home, then Shift+End, selects the whole old text and Delete clears it. The new text then
    // replaces what the form put there (for example today's date) instead of joining it.
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    // One key click per character, so the field's input handling gets each keystroke as it would
    // from a user.
    for (const char* c = text; *c; ++c) QTest::keyClick(e, *c);
}

void press(QWidget* form, int id) {
    QTest::mouseClick(button(form, id), Qt::LeftButton);
}

// For every "di € 12,50" on the page: the gap between the euro sign and
// the amount over the gap between "di" and the euro sign, from the words'
// boxes in the PDF.
std::vector<double> amountGaps(const std::string& file) {
    QProcess p;
    // With -bbox, pdftotext writes each word as an element carrying its xMin and xMax on the page;
    // "-" sends the result to standard output.
    p.start("pdftotext", {"-bbox", QString::fromStdString(file), "-"});
    // Waits up to 30 seconds. If the tool yields nothing, no ratio is found and the size check in
    // the test fails.
    p.waitForFinished(30000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Captures xMin, xMax and the word's text; the pattern expects xMin before xMax inside the
    // tag.
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    struct Word {
        double from, to;
        QString text;
    };
    std::vector<Word> words;
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    std::vector<double> ratios;
    // Writing i + 2 < size keeps the three-word window in range and cannot underflow when fewer
    // than three words exist. Example: "di" ending at 100, "€" from 104 to 110 and "12,50"
    // starting at 118 give (118 − 110) / (104 − 100) = 2.
    for (size_t i = 0; i + 2 < words.size(); ++i)
        if (words[i].text == "di" && words[i + 1].text == QStringLiteral("€") &&
            words[i + 2].text == "12,50")
            ratios.push_back((words[i + 2].from - words[i + 1].to) /
                             (words[i + 1].from - words[i].to));
    return ratios;
}

// The preview's pages saved as a PDF file, then closed.
std::function<void(QWidget*)> savePreview(const std::string& file, int* pages) {
    // file is captured by value and pages by pointer, so the counter must outlive the script run.
    // The page count is read before the export and the close.
    return [file, pages](QWidget*) {
        *pages = print::previewPageCount();
        EXPECT_TRUE(print::exportPreviewPdf(QString::fromStdString(file)));
        print::closePreview();
    };
}

class MoneyScreens : public CourierMoneyTest {
protected:
    // The row source is installed before any screen prints. The two couriers' codes share a
    // prefix, so each screen must keep AB's data apart from ABC's.
    MoneyScreens() {
        print::installTableRowSource();
        addCourier("AB", "Rossi Mario");
        addCourier("ABC", "Bianchi Luca");
    }
};

TEST_F(MoneyScreens, AdvancesThroughTheirForms) {
    const Date today = Date::today();
    // Last day of the previous month: the first of this month minus one day, e.g. 2024-03-01 gives
    // 2024-02-29.
    const Date lastMonth = Date::fromYmd(today.year(), today.month(), 1).addDays(-1);
    addAdvance("AB", lastMonth, 30, "mese scorso");
    addAdvance("ABC", today, 99, "altro pony");
    const std::string added = m_dir.file("ricevuta.pdf"), again = m_dir.file("ricevuta2.pdf");
    int addedPages = 0, againPages = 0;
    QString note;

    // Each on() names the window it expects, in the order the flow below opens them; done() and
    // pending() are checked once acconti returns.
    ModalScript s(60000);
    s.on("ACCONTI", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Acconti di Rossi Mario");
        // The list opens on AB's latest advance. ABC's advance dated today belongs to the other
        // courier and is not listed.
        EXPECT_EQ(data::current().date("DATA"), lastMonth) << "no advance this month: the last";
        // With a record in the list, buttons 203 to 206 are enabled.
        for (int id : {203, 204, 205, 206}) EXPECT_TRUE(button(w, id)->isEnabled()) << id;
        press(w, 202);
    });
    s.on("ACCONTO", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Aggiungi");
        EXPECT_EQ(edit(w, 101)->text(),
                  QString::fromLatin1(today.toText(DateFormat::TwoDigitYear)));
        // Confirming with the amount still empty keeps the card open; the message this raises is
        // checked after the run as the first one recorded.
        press(w, 201);
        EXPECT_TRUE(w->isVisible()) << "an amount of 0 is refused";
        type(w, 102, "12,50");
        type(w, 103, "contanti");
        press(w, 201);
    });
    // A receipt preview follows the add and is saved as the first PDF.
    s.on("PREVIEW", savePreview(added, &addedPages));
    s.on("ACCONTI", [&](QWidget* w) {
        // After the add the list stands on the new advance dated today.
        EXPECT_EQ(data::current().date("DATA"), today);
        drav::test::saveScreenshot(w, "advances_list");
        press(w, 203);
    });
    s.on("ACCONTO", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Modifica");
        type(w, 103, "modificato");
        press(w, 201);  // no receipt after an edit: the list comes next
    });
    s.on("ACCONTI", [&](QWidget* w) {
        // The note is read from the record the list stands on; trimRight drops the field's
        // trailing padding.
        note = QString::fromStdString(trimRight(data::current().text("NOTE")));
        // Button 206 prints the receipt again, into the second PDF.
        press(w, 206);
    });
    s.on("PREVIEW", savePreview(again, &againPages));
    s.on("ACCONTI", [&](QWidget* w) {
        // answer(1) is queued before the delete so that it answers the confirmation the delete
        // asks.
        answer(1);
        press(w, 204);
    });
    // Button 201 closes the list, letting acconti return.
    s.on("ACCONTI", [&](QWidget* w) { press(w, 201); });
    acconti("AB");
    ASSERT_TRUE(s.done()) << s.pending().toStdString();

    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0].text, "Campo non valido.");
    EXPECT_EQ(note, "modificato");
    EXPECT_EQ(addedPages, 1);
    EXPECT_EQ(againPages, 1);
    // The receipt printed after the add and the one printed on request must read the same.
    for (const std::string& file : {added, again}) {
        const QString text = drav::test::pdfText(file, false);
        // The text extraction folds blanks; the gaps between the words
        // show the two blanks before the amount.
        EXPECT_EQ(text.count(QStringLiteral("di € 12,50 per servizi effettuati.")), 2)
            << "two copies\n"
            << text.toStdString();
        // One ratio per copy, each near 2: the amount line holds two blanks after the euro sign
        // where "di" and the sign are one blank apart.
        const std::vector<double> gaps = amountGaps(file);
        ASSERT_EQ(gaps.size(), 2u);
        for (double ratio : gaps) EXPECT_NEAR(ratio, 2.0, 0.15);
        EXPECT_EQ(text.count("Io sottoscritto/a Rossi Mario ricevo dalla KOLT Software la somma"),
                  2)
            << text.toStdString();
        EXPECT_EQ(text.count("Firma"), 2);
    }

    // The advances table is read afterwards in its tag's order. PONY is four characters wide, so
    // "AB" is followed by two blanks in the expected text.
    data::ScopedTable acconti("ACCONTI");
    data::ordAdd("ACCONTI");
    std::vector<std::string> left;
    for (acconti->goTop(); !acconti->eof(); acconti->skip())
        left.push_back(acconti->text("PONY") + trimRight(acconti->text("NOTE")));
    EXPECT_EQ(left, (std::vector<std::string>{"AB  mese scorso", "ABC altro pony"}))
        << "the advance added was deleted";
}

class StatementScreen : public MoneyScreens {
protected:
    StatementScreen() {
        // Runs of March 2024. Run 4 puts AB in both positions as a cash run of 10. Run 2 is ABC's
        // and must stay out of AB's statement.
        const auto d = [](int day) { return Date::fromYmd(2024, 3, day); };
        addRun({.numero = 1, .data = d(1), .pony1 = "AB", .buoni = 2, .importo1 = 3});
        addRun({.numero = 4,
                .data = d(15),
                .pony1 = "AB",
                .pony2 = "AB",
                .buoni = 3,
                .importo1 = 2,
                .importo2 = 1,
                .contanti = true,
                .impcont = 10,
                .mittente = "CONTANTI SPA"});
        addRun({.numero = 2, .data = d(20), .pony1 = "ABC", .buoni = 9, .importo1 = 9});
        addAdvance("AB", d(31), 75);
    }
};

// Figures traced: run 1 gives 2 tickets at 3 = 6. Run 4 counts its 3 tickets in each position: 6
// tickets, 3×2 + 3×1 = 9, and cash 10 per position = 20. So tickets 8, total 15, advances 75,
// balance 15 − 75 = −60 and owed −60 − 20 = −80.
TEST_F(StatementScreen, PeriodFiguresListAndPrint) {
    const std::string file = m_dir.file("pagamenti.pdf");
    int pages = 0;
    std::map<int, QString> shown;
    bool readOnly = true;
    int rows = 0;
    ModalScript s(60000);
    s.on("PERIODO", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Pagamenti");
        // Dates are typed as ddmmyy, so the period is the whole of March 2024.
        type(w, 101, "010324");
        type(w, 102, "310324");
        press(w, 201);
    });
    s.on("PAGAMENTI", [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Pagamenti di Rossi Mario");
        // Fields 102 to 107 hold the figures, and every one must be read-only.
        for (int id = 102; id <= 107; ++id) {
            shown[id] = edit(w, id)->text().trimmed();
            readOnly = readOnly && edit(w, id)->isReadOnly();
        }
        // Only AB's two runs are listed; ABC's run is left out.
        rows = static_cast<int>(data::current().keyCount());
        drav::test::saveScreenshot(w, "pay_statement");
        press(w, 202);
    });
    s.on("PREVIEW", savePreview(file, &pages));
    s.on("PAGAMENTI", [&](QWidget* w) { press(w, 201); });
    pagamenti("AB");
    ASSERT_TRUE(s.done()) << s.pending().toStdString();

    EXPECT_TRUE(readOnly);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(shown[107], "8");
    EXPECT_EQ(shown[102], "15,00");
    EXPECT_EQ(shown[103], "75,00");
    EXPECT_EQ(shown[104], "-60,00");
    EXPECT_EQ(shown[105], "20,00");
    EXPECT_EQ(shown[106], "-80,00");
    EXPECT_EQ(pages, 1);
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected :
         {"STAMPA PAGAMENTI DI ROSSI MARIO", "MITTENTE", "DESTINATARIO", "CONTANTI SPA",
          "TOTALE BUONI:", "TOTALE:", "15,00", "ACCONTI:", "75,00", "SALDO:", "-60,00",
          "CONTANTI:", "20,00", "INCASSO:", "-80,00"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("DOVUTO")) << "the print names it INCASSO";
    // The figure block begins with the ticket totals and ends with INCASSO.
    EXPECT_LT(text.indexOf("TOTALE BUONI:"), text.indexOf("INCASSO:"));
}

TEST_F(StatementScreen, AVoidPeriodShowsNothingAndCancelEndsAtOnce) {
    // The first call types the start after the end, so the statement opens empty, with print
    // disabled and owed 0,00. The second call cancels the period question with 202, so no
    // statement window opens.
    bool printEnabled = true;
    QString owed;
    ModalScript s(30000);
    s.on("PERIODO", [&](QWidget* w) {
        type(w, 101, "310324");
        type(w, 102, "010324");
        press(w, 201);
    });
    s.on("PAGAMENTI", [&](QWidget* w) {
        printEnabled = button(w, 202)->isEnabled();
        owed = edit(w, 106)->text().trimmed();
        press(w, 201);
    });
    s.on("PERIODO", [&](QWidget* w) { press(w, 202); });
    pagamenti("AB");
    pagamenti("AB");
    ASSERT_TRUE(s.done()) << s.pending().toStdString();
    EXPECT_FALSE(printEnabled);
    EXPECT_EQ(owed, "0,00");
    // No table slot is still in use after both calls.
    EXPECT_EQ(data::usedSlots().size(), 0u);
}

}  // namespace
}  // namespace drav::clients::test
