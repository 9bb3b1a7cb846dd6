/*
 * Keeps one PrinterSettings for the whole process and the small functions the print code uses to
 * read or change it. The settings start from the system default printer on the first call to
 * printerSettings. pSetup replaces them as a whole when the user confirms the form, and the
 * orientation functions change only that one field. aDevNames lists printer names for choosers,
 * and tests can swap in their own list.
 */
#include "print/PrinterSettings.h"
#include "ui/OwnerWindow.h"

#include <QApplication>
#include <QPrinterInfo>

#include <utility>

#include "print/PrinterSetupForm.h"

namespace drav::print {

PrinterSettings& printerSettings() {
    // The lambda runs once, on the first call. With no default printer the name stays empty and
    // the paper stays A4.
    static PrinterSettings settings = [] {
        PrinterSettings s;
        QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull()) {
            s.printer = def.printerName();
            QPageSize size = def.defaultPageSize();
            if (size.isValid()) s.pageSize = size;
        }
        return s;
    }();
    return settings;
}

bool pSetup() {
    PrinterSettings& s = printerSettings();
    // Without a widget application no dialog can be shown, so the settings stay as they are.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // The desktop's own page set-up offers no printer: this form offers the
    // printers, the paper and the orientation.
    PrinterSetupForm form(s, ui::ownerWindow());
    if (form.exec() != QDialog::Accepted) return false;
    s = form.choice();
    return true;
}

void prnLandscape() {
    printerSettings().orientation = QPageLayout::Landscape;
}
void prnPortrait() {
    printerSettings().orientation = QPageLayout::Portrait;
}

int prnGetOrientation() {
    return printerSettings().orientation == QPageLayout::Landscape ? 2 : 1;
}

namespace {
std::optional<QStringList>& printerNamesOverride() {
    static std::optional<QStringList> names;
    return names;
}
}  // namespace

std::optional<QStringList> TEST_setPrinterNames(std::optional<QStringList> names) {
    return std::exchange(printerNamesOverride(), std::move(names));
}

QStringList aDevNames() {
    // An override set by TEST_setPrinterNames takes the place of the installed printers, even when
    // it is an empty list.
    QStringList names = printerNamesOverride() ? *printerNamesOverride()
                                               : QPrinterInfo::availablePrinterNames();
    names.sort();
    // The empty name is added after sorting so it stays first: two printers give three entries.
    names.prepend(QString());
    return names;
}

QString prnGetName() {
    return printerSettings().printer;
}

}  // namespace drav::print
