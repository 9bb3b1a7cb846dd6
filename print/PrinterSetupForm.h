// The print set-up form behind "Imposta stampante...": the printer, its
// paper and the orientation of the shared settings. A station without a
// printer still sets the paper and the orientation its previews and PDF
// files use.
#pragma once

#include "print/PrinterSettings.h"

#include <QDialog>

class QComboBox;
class QRadioButton;

namespace drav::print {

class PrinterSetupForm : public QDialog {
public:
    PrinterSetupForm(const PrinterSettings& current, QWidget* parent = nullptr);
    // What the form shows now.
    PrinterSettings choice() const;

private:
    void fillPapers(const QPageSize& wanted);

    QComboBox* m_printer;
    QComboBox* m_paper;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
};

}  // namespace drav::print
