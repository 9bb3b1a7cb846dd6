// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "runs/FutureTemplates.h"

#include "ui/FormTemplate.h"
#include "ui/TemplateLayouts.h"

namespace drav::runs {
namespace {

using ui::kStaticId;

// FUTURE: the list over the width, the buttons in a column beside it.
void futureTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 560, 280, QStringLiteral("Future"));
    b.custom(101, QRect(4, 4, 490, 272));
    ui::listButtons(
        b, 500,
        {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Ricerca", "&Stampa", "&Genera"});
}

// The requester, sender and recipient block that the card and the generator
// share: requester and sender on the left, recipient on the right, from y on.
// ids: requester, its list button, sender, address, town, recipient, its
// list button, address, town, telephone.
void people(ui::TemplateBuilder& b, int y, const int (&id)[10]) {
    auto label = [&](const char* text, int x, int top) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(x, top, 44, 12));
    };
    constexpr int lx = 6, fx = 52, rx = 214, rf = 262;
    label("Richiedente:", lx, y);
    b.get(id[0], QRect(fx, y, 130, 12));
    b.bitmapButton(id[1], QStringLiteral("DBCOMBO"), QRect(184, y, 12, 12));
    b.bitmapButton(203, QStringLiteral("NOTENO"), QRect(198, y, 12, 12));
    label("Mittente:", lx, y + 16);
    b.get(id[2], QRect(fx, y + 16, 144, 12));
    label("Indirizzo:", lx, y + 30);
    b.get(id[3], QRect(fx, y + 30, 144, 12));
    label("Città:", lx, y + 44);
    b.get(id[4], QRect(fx, y + 44, 144, 12));

    label("Destinatario:", rx, y);
    b.get(id[5], QRect(rf, y, 124, 12));
    b.bitmapButton(id[6], QStringLiteral("DBCOMBO"), QRect(388, y, 12, 12));
    b.bitmapButton(204, QStringLiteral("NOTENO"), QRect(402, y, 12, 12));
    label("Indirizzo:", rx, y + 16);
    b.get(id[7], QRect(rf, y + 16, 138, 12));
    label("Città:", rx, y + 30);
    b.get(id[8], QRect(rf, y + 30, 138, 12));
    label("Telefono:", rx, y + 44);
    b.get(id[9], QRect(rf, y + 44, 70, 12));
}

// Tickets, the cash mark and its amount on one line at y.
void payment(ui::TemplateBuilder& b, int y, int tickets, int cash, int amount) {
    b.say(kStaticId, QStringLiteral("Buoni:"), QRect(6, y, 44, 12));
    b.get(tickets, QRect(52, y, 18, 12));
    b.checkBox(cash, QStringLiteral("Contanti:"), QRect(218, y, 60, 12));
    b.say(kStaticId, QStringLiteral("Importo:"), QRect(284, y, 34, 12));
    b.get(amount, QRect(320, y, 40, 12));
}

// FUTURA: date and time, the people, the payment, the buttons.
void futuraTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 420, 150);
    b.say(kStaticId, QStringLiteral("Data:"), QRect(6, 8, 44, 12));
    b.get(101, QRect(52, 8, 40, 12));
    b.say(kStaticId, QStringLiteral("Ora:"), QRect(100, 8, 18, 12));
    b.get(102, QRect(120, 8, 26, 12));
    people(b, 26, {103, 104, 105, 106, 107, 108, 109, 110, 111, 112});
    payment(b, 96, 113, 114, 115);
    b.button(201, QStringLiteral("&Conferma"), QRect(306, 128, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(362, 128, 50, 15));
}

// GENERA: the period and its cadence, the people, the payment, the buttons.
void generaTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 420, 150, QStringLiteral("Genera"));
    b.say(kStaticId, QStringLiteral("Data:"), QRect(6, 8, 22, 12));
    b.say(kStaticId, QStringLiteral("dal"), QRect(30, 8, 14, 12));
    b.get(101, QRect(46, 8, 40, 12));
    b.say(kStaticId, QStringLiteral("al"), QRect(90, 8, 10, 12));
    b.get(102, QRect(102, 8, 40, 12));
    b.say(kStaticId, QStringLiteral("Ora:"), QRect(150, 8, 18, 12));
    b.get(103, QRect(170, 8, 26, 12));
    b.say(kStaticId, QStringLiteral("Cadenza:"), QRect(214, 8, 40, 12));
    b.comboBox(104, QRect(262, 8, 70, 60), true);
    people(b, 26, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114});
    payment(b, 96, 115, 116, 117);
    b.button(201, QStringLiteral("&Conferma"), QRect(306, 128, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(362, 128, 50, 15));
}

// RFUTURE: one input per line, the buttons under them.
void rfutureTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 230, 116, QStringLiteral("Ricerca"));
    ui::labelledRows(b, {{"Data:", 101, 40}, {"Ora:", 102, 26}});
    b.say(kStaticId, QStringLiteral("Richiedente:"), QRect(6, 36, 56, 12));
    b.get(103, QRect(64, 36, 140, 12));
    b.bitmapButton(104, QStringLiteral("DBCOMBO"), QRect(206, 36, 12, 12));
    ui::labelledRows(b, {{"Mittente:", 105, 154}, {"Destinatario:", 106, 154}}, {.y = 50});
    b.button(201, QStringLiteral("&Conferma"), QRect(62, 94, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(116, 94, 50, 15));
    b.button(203, QStringLiteral("&Tutte"), QRect(170, 94, 50, 15));
}

// SOSPESI: the list, the buttons in a column beside it.
void sospesiTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 340, 240, QStringLiteral("Sospesi"));
    b.custom(101, QRect(4, 4, 272, 232));
    ui::listButtons(b, 282, {"&Chiudi", "&Ricerca", "&Stampa"});
}

// RICSOSP: one input per line, the buttons under them.
void ricsospTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 230, 116, QStringLiteral("Ricerca"));
    ui::labelledRows(b, {{"N.:", 101, 22}, {"Data:", 102, 40}, {"Ora:", 103, 26}});
    b.say(kStaticId, QStringLiteral("Richiedente:"), QRect(6, 50, 56, 12));
    b.get(104, QRect(64, 50, 140, 12));
    b.bitmapButton(105, QStringLiteral("DBCOMBO"), QRect(206, 50, 12, 12));
    ui::labelledRows(b, {{"Pony:", 106, 44, ui::RowKind::DropDownList, 90}}, {.y = 64});
    b.button(201, QStringLiteral("&Conferma"), QRect(62, 94, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(116, 94, 50, 15));
    b.button(203, QStringLiteral("&Tutti"), QRect(170, 94, 50, 15));
}

}  // namespace

void registerFutureTemplates() {
    ui::registerTemplate(QStringLiteral("FUTURE"), futureTemplate);
    ui::registerTemplate(QStringLiteral("FUTURA"), futuraTemplate);
    ui::registerTemplate(QStringLiteral("GENERA"), generaTemplate);
    ui::registerTemplate(QStringLiteral("RFUTURE"), rfutureTemplate);
    ui::registerTemplate(QStringLiteral("SOSPESI"), sospesiTemplate);
    ui::registerTemplate(QStringLiteral("RICSOSP"), ricsospTemplate);
}

}  // namespace drav::runs
