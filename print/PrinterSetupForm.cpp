/*
 * Builds the print set-up dialog from a PrinterSettings value and reads the user's choice back as
 * a new value; the shared settings are not touched here. The printer list comes from aDevNames and
 * the paper list from the chosen printer through fillPapers. Each change of printer refills the
 * papers and tries to keep the paper already chosen. choice reads the three controls after exec
 * returns.
 */
#include "print/PrinterSetupForm.h"

#include "print/FormButtons.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace drav::print {
namespace {

// The papers offered when the printer tells none (no printer installed).
QList<QPageSize> standardPapers() {
    // These five are used whenever the printer shown reports no sizes.
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3), QPageSize(QPageSize::A5),
            QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal)};
}

}  // namespace

PrinterSetupForm::PrinterSetupForm(const PrinterSettings& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PSETUP"));
    setWindowTitle(QStringLiteral("Imposta stampante"));

    auto* printerBox = new QGroupBox(QStringLiteral("Stampante"), this);
    m_printer = new QComboBox(printerBox);
    m_printer->setObjectName(QStringLiteral("101"));
    QStringList names = aDevNames();
    // aDevNames puts an empty entry first for choosers; this list offers only real printer names.
    names.removeAll(QString());
    // A printer chosen earlier and removed since stays on offer: the user
    // sees what is set and may change it.
    if (!current.printer.isEmpty() && !names.contains(current.printer))
        names.prepend(current.printer);
    m_printer->addItems(names);
    // indexOf gives -1 for an empty current name, so with printers installed the next line selects
    // the first one. With none, the box stays empty and disabled, and choice then reports an empty
    // name.
    m_printer->setCurrentIndex(int(names.indexOf(current.printer)));
    if (m_printer->currentIndex() < 0 && !names.isEmpty()) m_printer->setCurrentIndex(0);
    m_printer->setEnabled(!names.isEmpty());
    m_printer->setMinimumWidth(280);
    (new QVBoxLayout(printerBox))->addWidget(m_printer);

    auto* paperBox = new QGroupBox(QStringLiteral("Carta"), this);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("102"));
    (new QVBoxLayout(paperBox))->addWidget(m_paper);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientamento"), this);
    m_portrait = new QRadioButton(QStringLiteral("Verticale"), orientationBox);
    m_portrait->setObjectName(QStringLiteral("103"));
    m_landscape = new QRadioButton(QStringLiteral("Orizzontale"), orientationBox);
    m_landscape->setObjectName(QStringLiteral("104"));
    (current.orientation == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    orientationRow->addStretch();

    QHBoxLayout* buttons = confirmCancelRow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addLayout(buttons);

    // The papers are filled before the signal is connected, so building the printer list never
    // triggers a refill.
    fillPapers(current.pageSize);
    // Another printer offers its own papers; the one chosen stays when it
    // has it too.
    connect(m_printer, &QComboBox::currentIndexChanged, this, [this] {
        fillPapers(m_paper->currentData().value<QPageSize>());
    });
}

// Lists the papers of the printer now shown and selects the one equivalent to wanted. If the
// printer lacks the wanted paper, it is put first and selected, so an earlier choice is never
// dropped silently. Example: wanted A4 and a printer offering Letter and Legal give A4, Letter,
// Legal with A4 selected. An invalid wanted selects the first entry.
void PrinterSetupForm::fillPapers(const QPageSize& wanted) {
    QList<QPageSize> papers;
    if (m_printer->currentIndex() >= 0) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer->currentText());
        if (!info.isNull()) papers = info.supportedPageSizes();
    }
    if (papers.isEmpty()) papers = standardPapers();
    m_paper->clear();
    int chosen = -1;
    for (const QPageSize& p : papers) {
        // Only the first equivalent size counts. count() before addItem is the index that item
        // will get.
        if (chosen < 0 && wanted.isValid() && p.isEquivalentTo(wanted)) chosen = m_paper->count();
        m_paper->addItem(p.name(), QVariant::fromValue(p));
    }
    if (chosen < 0 && wanted.isValid()) {
        chosen = 0;
        m_paper->insertItem(0, wanted.name(), QVariant::fromValue(wanted));
    }
    m_paper->setCurrentIndex(std::max(chosen, 0));
}

PrinterSettings PrinterSetupForm::choice() const {
    PrinterSettings s;
    s.printer = m_printer->currentIndex() >= 0 ? m_printer->currentText() : QString();
    const QPageSize paper = m_paper->currentData().value<QPageSize>();
    // An entry without a valid size leaves the A4 default of PrinterSettings.
    if (paper.isValid()) s.pageSize = paper;
    s.orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return s;
}

}  // namespace drav::print
