// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "invoicing/InvoiceTemplates.h"

#include "ui/FormTemplate.h"
#include "ui/TemplateLayouts.h"

namespace drav::invoicing {
namespace {

using ui::kStaticId;

// FATTURE: list 101, buttons 201-208 in a column at its right.
void fattureTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 420, 220, QStringLiteral("Fatture"));
    b.custom(101, QRect(6, 6, 346, 208));
    ui::listButtons(b, 358,
                    {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Ricerca", "&Stampa",
                     "&Da fatturare", "&XML"});
}

// FATTURA: client, date and terms above; the ten lines under three column
// headings; the three buttons at the foot.
void fatturaTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 330, 250);
    auto label = [&](const char* text, int x, int y, int width) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(x, y, width, 10));
    };
    label("Cliente:", 6, 8, 40);
    b.get(101, QRect(48, 6, 150, 12));
    b.bitmapButton(102, QStringLiteral("DBCOMBO"), QRect(199, 6, 12, 12));
    label("Data:", 220, 8, 24);
    b.get(103, QRect(246, 6, 40, 12));
    label("Pagamento:", 6, 24, 40);
    b.comboBox(104, QRect(48, 22, 120, 90));
    label("Qta:", 6, 42, 24);
    label("Descrizione:", 34, 42, 80);
    label("Importo:", 222, 42, 50);
    for (int n = 0; n < 10; ++n) {
        const int y = 54 + 16 * n, id = 105 + 3 * n;
        b.get(id, QRect(6, y, 24, 12));
        b.get(id + 1, QRect(34, y, 184, 12));
        b.get(id + 2, QRect(222, y, 50, 12));
    }
    b.button(201, QStringLiteral("&Conferma"), QRect(150, 228, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(204, 228, 50, 15));
    b.button(203, QStringLiteral("&Stampa"), QRect(258, 228, 50, 15));
}

// RFATTURE: number, dates, the due-date switch and the client, one per line.
void rfattureTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 230, 104, QStringLiteral("Ricerca"));
    auto label = [&](const char* text, int x, int y, int width) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(x, y, width, 10));
    };
    label("N.:", 6, 8, 40);
    b.get(101, QRect(48, 6, 30, 12));
    label("Data:", 6, 24, 24);
    label("dal", 32, 24, 14);
    b.get(102, QRect(48, 22, 40, 12));
    label("al", 94, 24, 10);
    b.get(103, QRect(106, 22, 40, 12));
    b.checkBox(104, QStringLiteral("Scadenze:"), QRect(6, 40, 60, 12));
    label("Cliente:", 6, 58, 40);
    b.get(105, QRect(48, 56, 150, 12));
    b.bitmapButton(106, QStringLiteral("DBCOMBO"), QRect(199, 56, 12, 12));
    b.button(201, QStringLiteral("&Conferma"), QRect(56, 82, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(110, 82, 50, 15));
    b.button(203, QStringLiteral("&Tutte"), QRect(164, 82, 50, 15));
}

// COPIE: one digit; "&Conferma" is pressed by Enter.
void copieTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 124, 50, QStringLiteral("Copie"));
    b.say(kStaticId, QStringLiteral("Copie:"), QRect(8, 10, 30, 10));
    b.get(101, QRect(40, 8, 16, 12));
    b.button(201, QStringLiteral("&Conferma"), QRect(8, 30, 50, 14), true);
    b.button(202, QStringLiteral("&Annulla"), QRect(64, 30, 50, 14));
}

}  // namespace

void registerInvoiceTemplates() {
    ui::registerTemplate(QStringLiteral("FATTURE"), fattureTemplate);
    ui::registerTemplate(QStringLiteral("FATTURA"), fatturaTemplate);
    ui::registerTemplate(QStringLiteral("RFATTURE"), rfattureTemplate);
    ui::registerTemplate(QStringLiteral("COPIE"), copieTemplate);
}

}  // namespace drav::invoicing
