/*
 * The print dialog: printer, page range (all, the current page, or a selection between two page
 * numbers) and copies. choice() reads the controls into a PrintChoice at any time; accept() closes
 * the dialog only when validate() passes, so a choice read after an accepted run holds checked
 * values. m_modified records any change the user made.
 */
#include "print/PrintForm.h"

#include "print/FormButtons.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "print/PrinterSettings.h"

namespace drav::print {
namespace {

// At most five digits, right-aligned; the validator lets the field be empty, which number() reads
// as 0.
QLineEdit* digitsEdit(const QString& id, int value, QWidget* parent) {
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(id);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
    e->setMaxLength(5);
    e->setFixedWidth(60);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Blank or empty text gives 0 from toInt, which validate then refuses for the copies and the range
// bounds.
int number(const QLineEdit* e) {
    return e->text().trimmed().toInt();
}

}  // namespace

PrintForm::PrintForm(const QString& printer, int pageCount, QWidget* parent)
    : QDialog(parent), m_pageCount(pageCount) {
    setObjectName(QStringLiteral("PRINT"));
    setWindowTitle(QStringLiteral("Stampa"));

    auto* printerBox = new QGroupBox(QStringLiteral("Stampante"), this);
    m_printer = new QComboBox(printerBox);
    m_printer->setObjectName(QStringLiteral("101"));
    QStringList names = aDevNames();
    // A printer not among the device names is put first, so the given printer is always in the
    // list and indexOf finds it as the current one.
    if (!names.contains(printer)) names.prepend(printer);
    m_printer->addItems(names);
    m_printer->setCurrentIndex(int(names.indexOf(printer)));
    m_printer->setMinimumWidth(280);
    (new QVBoxLayout(printerBox))->addWidget(m_printer);

    auto* rangeBox = new QGroupBox(QStringLiteral("Intervallo di stampa"), this);
    m_all = new QRadioButton(QStringLiteral("Tutte"), rangeBox);
    m_all->setObjectName(QStringLiteral("102"));
    m_current = new QRadioButton(QStringLiteral("Pagina corrente"), rangeBox);
    m_current->setObjectName(QStringLiteral("103"));
    m_selection = new QRadioButton(QStringLiteral("Selezione"), rangeBox);
    m_selection->setObjectName(QStringLiteral("104"));
    // "Tutte" starts checked, and the updateWhen call at the end disables the page bounds to
    // match.
    m_all->setChecked(true);
    m_from = digitsEdit(QStringLiteral("105"), 1, rangeBox);
    // The selection is prefilled with the whole document, 1 to pageCount.
    m_to = digitsEdit(QStringLiteral("106"), pageCount, rangeBox);
    auto* grid = new QGridLayout(rangeBox);
    grid->addWidget(m_all, 0, 0);
    grid->addWidget(m_current, 1, 0);
    grid->addWidget(m_selection, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("da"), rangeBox), 2, 1);
    grid->addWidget(m_from, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("a"), rangeBox), 2, 3);
    grid->addWidget(m_to, 2, 4);

    m_copies = digitsEdit(QStringLiteral("107"), 1, this);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Copie:"), this));
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();

    QHBoxLayout* buttons = confirmCancelRow(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(rangeBox);
    layout->addLayout(copiesRow);
    layout->addLayout(buttons);

    // The change watchers are connected after the initial values are set, so the constructor's own
    // setCurrentIndex does not count as a change.
    auto modified = [this] { m_modified = true; };
    for (QRadioButton* r : {m_all, m_current, m_selection}) {
        connect(r, &QRadioButton::clicked, this, [this, modified] {
            modified();
            updateWhen();
        });
    }
    connect(m_printer, &QComboBox::currentIndexChanged, this, modified);
    for (QLineEdit* e : {m_from, m_to, m_copies})
        connect(e, &QLineEdit::textEdited, this, modified);
    updateWhen();
}

void PrintForm::updateWhen() {
    const bool selection = m_selection->isChecked();
    m_from->setEnabled(selection);
    m_to->setEnabled(selection);
}

PrintChoice PrintForm::choice() const {
    PrintChoice c;
    c.printer = m_printer->currentText();
    // Range codes: 1 all, 2 current page, 3 selection; all is the fallback when neither other
    // button is checked.
    c.range = m_current->isChecked() ? 2 : m_selection->isChecked() ? 3 : 1;
    c.from = number(m_from);
    c.to = number(m_to);
    c.copies = number(m_copies);
    return c;
}

bool PrintForm::validate() {
    const PrintChoice c = choice();
    auto fail = [](QWidget* control) {
        msgInfo(QStringLiteral("Campo non valido."));
        control->setFocus();
        return false;
    };
    if (c.printer.trimmed().isEmpty()) return fail(m_printer);
    if (c.range == 3) {
        // Bounds are checked only for a selection; with 5 pages, 2 to 4 passes, 4 to 2 fails on
        // the "a" field and 0 fails on "da".
        if (c.from < 1 || c.from > m_pageCount) return fail(m_from);
        if (c.to < c.from || c.to < 1 || c.to > m_pageCount) return fail(m_to);
    }
    // No copies prints nothing and says nothing; thousands would tie up the
    // printer for the whole office.
    if (c.copies < 1 || c.copies > 99) return fail(m_copies);
    return true;
}

void PrintForm::accept() {
    // The confirm button's clicked signal reaches this override because accept() is virtual; on a
    // failed check the dialog stays open with the focus on the field that failed.
    if (validate()) QDialog::accept();
}

}  // namespace drav::print
