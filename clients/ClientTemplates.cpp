// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "clients/ClientTemplates.h"

#include "ui/FormTemplate.h"
#include "ui/TemplateLayouts.h"

#include <QComboBox>
#include <QLabel>

namespace drav::clients {
namespace {

using ui::kStaticId;

// CLIENTI: list 101, buttons 201-208.
void clientiTemplate(QWidget& w) {
    // The form is 270 by 200 and titled "Clienti". List 101 ends at x 202, which leaves the strip
    // from x 210 for the buttons.
    ui::TemplateBuilder b(w, 270, 200, QStringLiteral("Clienti"));
    b.custom(101, QRect(6, 6, 196, 188));
    // The fifth to eighth captions are the buttons the clients screen binds as 205 to 208: search,
    // print, envelope and subscriptions.
    ui::listButtons(b, 210,
                    {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Ricerca", "&Stampa",
                     "&Busta", "Abb&onamenti"});
}

// CLIENTE: identity and address on the left, prices, terms and the two
// memos on the right, the three buttons under them.
void clienteTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 400, 238);
    // Labels default to 58 wide, so a label at lx 6 ends at 64, two units before the inputs at fx
    // 66.
    auto label = [&](const char* text, int x, int y, int width = 58) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(x, y, width, 12));
    };
    constexpr int lx = 6, fx = 66;
    label("Identificativo:", lx, 8);
    b.get(101, QRect(fx, 8, 140, 12));
    label("Ragione sociale:", lx, 24);
    b.get(102, QRect(fx, 24, 150, 12));
    // Ids 103 to 106 are four unlabelled lines, 13 apart, under the company name: y 37, 50, 63 and
    // 76. The last ends at 88, above the rows that start at 92.
    for (int i = 0; i < 4; ++i) b.get(103 + i, QRect(fx, 37 + 13 * i, 150, 12));
    ui::labelledRows(b, {{"Indirizzo:", 107, 150}, {"Città:", 108, 150}, {"C.A.P.:", 109, 32}},
                     {.x = lx, .y = 92, .labelWidth = 58});
    // The rows step 14 apart (92 plus three rows gives the next block's 134), so C.A.P. sits at y
    // 120. Its 32-wide input ends at 98, this label runs from 106 to 144, and the province input
    // starts at 146.
    label("Provincia:", 106, 120, 38);
    b.get(110, QRect(146, 120, 18, 12));
    ui::labelledRows(b,
                     {{"Telefono:", 111, 150},
                      {"Fax:", 112, 70},
                      {"Partita IVA:", 113, 70},
                      {"Codice fisc.:", 114, 90},
                      {"Attività:", 115, 110, ui::RowKind::DropDownList}},
                     {.x = lx, .y = 134, .labelWidth = 58});

    // The right column mirrors the left: labels at 228, inputs at 286, which is 228 plus the 58
    // label width.
    constexpr int rx = 228, rf = 286;
    b.checkBox(116, QStringLiteral("Fattura:"), QRect(rx, 8, 56, 12));
    b.checkBox(122, QStringLiteral("Fisso:"), QRect(rf, 8, 56, 12));
    label("Costo buoni:", rx, 24);
    // Sub-labels are indented 12 and are 44 wide, so "al cliente:" ends at 284, just before the
    // inputs at 286.
    label("al cliente:", rx + 12, 37, 44);
    b.get(117, QRect(rf, 37, 40, 12));
    label("al pony:", rx + 12, 51, 44);
    b.get(118, QRect(rf, 51, 40, 12));
    label("Pagamento:", rx, 67);
    b.comboBox(119, QRect(rf, 67, 106, 90));
    label("Fatturare a:", rx, 83);
    // Both memos span the right column: 228 plus 164 ends at 392, 8 units inside the 400 width.
    b.multiGet(120, QRect(rx, 95, 164, 44));
    label("Note:", rx, 143);
    b.multiGet(121, QRect(rx, 155, 164, 47));

    // Buttons step 57, a 50 width plus a 7 gap, so "&Stampa" ends at 392, flush with the memos.
    b.button(201, QStringLiteral("&Conferma"), QRect(rx, 216, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(rx + 57, 216, 50, 15));
    b.button(203, QStringLiteral("&Stampa"), QRect(rx + 114, 216, 50, 15));
}

// RICCLI: one input per line, the buttons under them.
void ricercaTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 230, 194, QStringLiteral("Ricerca"));
    // Eleven rows from y 8 at the 14-unit step put "Note:" at 148, clear of the buttons at 172.
    ui::labelledRows(b,
                     {{"Cliente:", 101, 158},
                      {"Indirizzo:", 102, 158},
                      {"Città:", 103, 158},
                      {"C.A.P.:", 104, 32},
                      {"Provincia:", 105, 18},
                      {"Telefono:", 106, 70},
                      {"Fax:", 107, 70},
                      {"Partita IVA:", 108, 70},
                      {"Codice fisc.:", 109, 90},
                      {"Attività:", 110, 110, ui::RowKind::DropDownList},
                      {"Note:", 111, 158}},
                     {.x = 6, .y = 8, .labelWidth = 56});
    // Buttons step 54 from x 64, so "&Tutti" ends at 222, 8 units inside the 230 width.
    b.button(201, QStringLiteral("&Conferma"), QRect(64, 172, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(118, 172, 50, 15));
    b.button(203, QStringLiteral("&Tutti"), QRect(172, 172, 50, 15));
}

// ATTIVITA: list 101, buttons 201-204.
void attivitaTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 200, 160, QStringLiteral("Attività"));
    b.custom(101, QRect(6, 6, 130, 148));
    // List 101 ends at x 136, and the four buttons start at 142.
    ui::listButtons(b, 142, {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina"});
}

}  // namespace

// Binds each builder to the name its dialog or list screen passes. This runs again on each entry
// to the clients screen and the search.
void registerClientTemplates() {
    ui::registerTemplate(QStringLiteral("CLIENTI"), clientiTemplate);
    ui::registerTemplate(QStringLiteral("CLIENTE"), clienteTemplate);
    ui::registerTemplate(QStringLiteral("RICCLI"), ricercaTemplate);
    ui::registerTemplate(QStringLiteral("ATTIVITA"), attivitaTemplate);
}

}  // namespace drav::clients
