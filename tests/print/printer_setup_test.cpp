// "Imposta stampante...": the printers, the paper and the orientation on
// offer, the choice kept for every later print, a cancelled form changing
// nothing, and a station without printers.
#include "print/PrinterSettings.h"
#include "tests/print/PrintFixture.h"
#include "tests/support/gui/ModalScript.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace drav::print::test {
namespace {

using drav::test::ModalScript;

class PrinterSetup : public PrintTest {
protected:
    PrinterSetup() : m_saved(printerSettings()) {}
    ~PrinterSetup() override {
        printerSettings() = m_saved;
        TEST_setPrinterNames(std::nullopt);
    }

    // Runs the form: checks what it offers, then picks a printer and an
    // orientation and confirms, or cancels.
    struct Pick {
        QStringList offered{};
        QString shown{};   // the printer shown when the form opens
        bool landscapeShown = false;
        QString printer{};  // to choose ("" leaves it)
        bool landscape = false;
        bool confirm = true;
    };
    bool run(Pick& pick) {
        ModalScript script;
        script.on("PSETUP", [&](QWidget* w) {
            auto* printers = w->findChild<QComboBox*>("101");
            for (int i = 0; i < printers->count(); ++i) pick.offered << printers->itemText(i);
            pick.shown = printers->currentText();
            pick.landscapeShown = w->findChild<QRadioButton*>("104")->isChecked();
            EXPECT_GT(w->findChild<QComboBox*>("102")->count(), 0);  // papers
            if (!pick.printer.isEmpty()) printers->setCurrentText(pick.printer);
            w->findChild<QRadioButton*>(pick.landscape ? "104" : "103")->click();
            w->findChild<QPushButton*>(pick.confirm ? "201" : "202")->click();
        });
        const bool result = pSetup();
        EXPECT_TRUE(script.done()) << script.pending().toStdString();
        return result;
    }

    PrinterSettings m_saved;
};

TEST_F(PrinterSetup, TheChosenPrinterAndOrientationServeEveryLaterPrint) {
    TEST_setPrinterNames(QStringList{"Ufficio", "Magazzino"});
    printerSettings().printer = "Ufficio";
    printerSettings().orientation = QPageLayout::Portrait;

    Pick first{.printer = "Magazzino", .landscape = true};
    EXPECT_TRUE(run(first));
    EXPECT_EQ(first.offered, (QStringList{"Magazzino", "Ufficio"}));
    EXPECT_EQ(first.shown, "Ufficio");
    EXPECT_FALSE(first.landscapeShown);
    EXPECT_EQ(prnGetName(), "Magazzino");
    EXPECT_EQ(prnGetOrientation(), 2);

    // The next time the form shows the choice; cancelled, it changes nothing.
    Pick second{.printer = "Ufficio", .landscape = false, .confirm = false};
    EXPECT_FALSE(run(second));
    EXPECT_EQ(second.shown, "Magazzino");
    EXPECT_TRUE(second.landscapeShown);
    EXPECT_EQ(prnGetName(), "Magazzino");
    EXPECT_EQ(prnGetOrientation(), 2);

    // A later print goes to the printer chosen (not installed on this
    // machine, so it says so by name).
    TPrinter later("Elenco", true);
    EXPECT_FALSE(later.hasDC());
    ASSERT_EQ(m_port.log().messages.size(), 1u);
    EXPECT_EQ(m_port.log().messages[0].text, "Impossibile trovare la stampante Magazzino.");
}

// A station without printers: the form still opens and keeps the
// orientation, which the previews then use.
TEST_F(PrinterSetup, AStationWithoutPrintersSetsTheOrientation) {
    TEST_setPrinterNames(QStringList{});
    printerSettings().printer.clear();
    printerSettings().orientation = QPageLayout::Portrait;

    Pick pick{.landscape = true};
    EXPECT_TRUE(run(pick));
    EXPECT_TRUE(pick.offered.isEmpty());
    EXPECT_EQ(prnGetName(), "");
    EXPECT_EQ(prnGetOrientation(), 2);

    TPrinter later("Busta", true);
    ASSERT_TRUE(later.hasDC());
    EXPECT_GT(later.paperSize().width(), later.paperSize().height());
    EXPECT_TRUE(m_port.log().messages.empty());
}

}  // namespace
}  // namespace drav::print::test
