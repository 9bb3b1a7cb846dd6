/*
 * Shows the PERIODO form with two date fields bound to local dates and returns them only when the
 * form is confirmed.
 */
#include "ui/Periodo.h"

#include "ui/Binding.h"
#include "ui/FormHelpers.h"
#include "ui/FormTemplate.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TGet.h"

namespace drav::ui {
namespace {

//   Periodo:  dal [101     ]   al [102     ]
//                         [&Conferma] [&Annulla]
void periodoTemplate(QWidget& w) {
    TemplateBuilder b(w, 170, 54, QStringLiteral("Periodo"));
    b.say(kStaticId, QStringLiteral("Periodo:"), QRect(8, 10, 32, 10));
    b.say(kStaticId, QStringLiteral("dal"), QRect(42, 10, 14, 10));
    b.get(101, QRect(58, 8, 40, 13));
    b.say(kStaticId, QStringLiteral("al"), QRect(104, 10, 10, 10));
    b.get(102, QRect(116, 8, 40, 13));
    b.button(201, QStringLiteral("&Conferma"), QRect(52, 32, 50, 14), true);
    b.button(202, QStringLiteral("&Annulla"), QRect(106, 32, 50, 14));
}

}  // namespace

std::optional<std::pair<Date, Date>> periodo(const QString& title) {
    // Registering on each call replaces the entry stored under the same upper-cased name.
    registerTemplate(QStringLiteral("PERIODO"), periodoTemplate);
    Date from, to;
    TDialog form(title, QStringLiteral("PERIODO"));
    new TGet(101, bindVar(from), form);
    new TGet(102, bindVar(to), form);
    TButton::confirm(form);
    TButton::cancel(form);
    // Only result 1 is a confirm; a cancel, Esc or the close box give nullopt. A wrongly typed
    // date is refused inside valid() before the form can close.
    if (form.activate({.valid = [&form] { return valid(form, false); }}) != 1) return std::nullopt;
    return std::make_pair(from, to);
}

}  // namespace drav::ui
