/*
 * Builds the closing button row of a print form and hands the layout to the caller, who adds it to
 * the form.
 */
#include "print/FormButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace drav::print {

QHBoxLayout* confirmCancelRow(QDialog* form) {
    auto* confirm = new QPushButton(QStringLiteral("&Conferma"), form);
    // The object names carry the control ids 201 and 202, the numbers the template forms give the
    // same buttons.
    confirm->setObjectName(QStringLiteral("201"));
    confirm->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("&Annulla"), form);
    cancelButton->setObjectName(QStringLiteral("202"));
    // accept() is virtual: a form that checks its fields there is obeyed.
    QObject::connect(confirm, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, form, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancelButton);
    return buttons;
}

}  // namespace drav::print
