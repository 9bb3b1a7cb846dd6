// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "runs/RunTemplates.h"

#include "ui/FormTemplate.h"

namespace drav::runs {
namespace {

using ui::kStaticId;

// CORSE: the list over the whole width, the lamps and the buttons under it.
void corseTemplate(QWidget& w) {
    // The board is 600 by 300 dialog units.
    ui::TemplateBuilder b(w, 600, 300, QStringLiteral("Corse"));
    // The list control 101 leaves a 4-unit margin on every side (4 + 592 + 4 = 600) and ends at y
    // 272, above the button row.
    b.custom(101, QRect(4, 4, 592, 268));
    const char* captions[] = {"&Chiudi",  "&Aggiungi", "&Modifica", "&Elimina",
                              "&Ricerca", "&Stampa",   "&Future",   "S&ospesi"};
    // Buttons 201 to 208 are 54 wide, with a step of 58 that leaves a 4-unit gap. They start at x
    // 4, 62 and 120, and the eighth starts at 4 + 7*58 = 410 and ends at 464, clear of the lamps.
    int x = 4;
    for (int i = 0; i < 8; ++i) {
        b.button(201 + i, QString::fromUtf8(captions[i]), QRect(x, 278, 54, 15));
        x += 58;
    }
    // Ids 102 and 103 are the two lamps that the board rebinds as TImage. The bitmaps named here
    // show before the first timer check.
    b.image(102, QStringLiteral("ASSEGNATA"), QRect(556, 276, 18, 18));
    b.image(103, QStringLiteral("CONSEGNATA"), QRect(578, 276, 18, 18));
}

// CORSA: number, date and time on the first line; requester and sender on
// the left, recipient on the right; tickets, couriers and cash under them.
void corsaTemplate(QWidget& w) {
    // No title is given, unlike CORSE and RICCOR.
    ui::TemplateBuilder b(w, 420, 214);
    // Labels default to 44 units wide and all carry the static id, since no code binds them.
    auto label = [&](const char* text, int x, int y, int width = 44) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(x, y, width, 12));
    };
    // These are the columns of the card: lx and fx for the left labels and fields, rx and rf for
    // the right ones.
    constexpr int lx = 6, fx = 52, rx = 214, rf = 262;
    label("N.:", lx, 8, 20);
    b.get(101, QRect(fx, 8, 22, 12));
    label("Data:", 84, 8, 22);
    b.get(102, QRect(108, 8, 40, 12));
    label("Ora:", 156, 8, 18);
    b.get(103, QRect(176, 8, 26, 12));

    // The requester caption is a button (204), not a label, and it sits 2 units left of the other
    // labels.
    b.button(204, QStringLiteral("&Richiedente:"), QRect(lx - 2, 26, 46, 13));
    b.get(104, QRect(fx, 26, 130, 12));
    b.bitmapButton(105, QStringLiteral("DBCOMBO"), QRect(184, 26, 12, 12));
    b.bitmapButton(205, QStringLiteral("NOTENO"), QRect(198, 26, 12, 12));
    label("Mittente:", lx, 42);
    b.get(106, QRect(fx, 42, 144, 12));
    label("Indirizzo:", lx, 56);
    b.get(107, QRect(fx, 56, 144, 12));
    label("Città:", lx, 70);
    b.get(108, QRect(fx, 70, 144, 12));

    label("Destinatario:", rx, 26);
    b.get(109, QRect(rf, 26, 124, 12));
    b.bitmapButton(110, QStringLiteral("DBCOMBO"), QRect(388, 26, 12, 12));
    b.bitmapButton(206, QStringLiteral("NOTENO"), QRect(402, 26, 12, 12));
    label("Indirizzo:", rx, 42);
    b.get(111, QRect(rf, 42, 138, 12));
    label("Città:", rx, 56);
    b.get(112, QRect(rf, 56, 138, 12));
    label("Telefono:", rx, 70);
    b.get(113, QRect(rf, 70, 70, 12));

    // The untitled frame spans x 4 to 416 and y 88 to 182. It encloses the tickets, the two
    // courier rows and the cash inputs.
    b.frame(QString(), QRect(4, 88, 412, 94));
    label("Buoni:", lx + 4, 98);
    b.get(114, QRect(fx + 4, 98, 18, 12));
    label("N. buono:", 90, 98, 36);
    b.get(115, QRect(128, 98, 44, 12));
    label("Pony:", lx + 4, 116);
    b.comboBox(116, QRect(fx + 4, 116, 44, 90), true);
    label("Importo:", 106, 116, 34);
    b.get(117, QRect(142, 116, 46, 12));
    label("Pony:", lx + 4, 132);
    b.comboBox(118, QRect(fx + 4, 132, 44, 90), true);
    label("Importo:", 106, 132, 34);
    b.get(119, QRect(142, 132, 46, 12));
    b.checkBox(120, QStringLiteral("Contanti:"), QRect(rx + 4, 98, 60, 12));
    label("Importo:", rx + 70, 98, 34);
    b.get(121, QRect(rx + 106, 98, 40, 12));
    b.checkBox(122, QStringLiteral("Sospeso:"), QRect(rx + 4, 116, 60, 12));

    // The three buttons are 50 wide with a step of 56, so the last one ends at 412, inside the
    // frame's right edge.
    b.button(201, QStringLiteral("&Conferma"), QRect(250, 192, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(306, 192, 50, 15));
    b.button(203, QStringLiteral("&Stampa"), QRect(362, 192, 50, 15));
}

// RICCOR: one input per line, the buttons under them.
void riccorTemplate(QWidget& w) {
    // The input ids 101 to 109 are the ones ricerca binds: number, date, time, requester with its
    // picker 105, sender, recipient, courier combo and ticket number.
    ui::TemplateBuilder b(w, 230, 150, QStringLiteral("Ricerca"));
    // Every label sits at x 6 and is 54 wide, ending at 60. The inputs start at 62, and the lines
    // are 14 units apart.
    auto label = [&](const char* text, int y) {
        b.say(kStaticId, QString::fromUtf8(text), QRect(6, y, 54, 12));
    };
    label("N.:", 8);
    b.get(101, QRect(62, 8, 22, 12));
    label("Data:", 22);
    b.get(102, QRect(62, 22, 40, 12));
    label("Ora:", 36);
    b.get(103, QRect(62, 36, 26, 12));
    label("Richiedente:", 50);
    b.get(104, QRect(62, 50, 140, 12));
    // The picker starts at 204, just past the requester input (62 + 140 = 202), and ends at 216
    // like the full-width inputs.
    b.bitmapButton(105, QStringLiteral("DBCOMBO"), QRect(204, 50, 12, 12));
    label("Mittente:", 64);
    b.get(106, QRect(62, 64, 154, 12));
    label("Destinatario:", 78);
    b.get(107, QRect(62, 78, 154, 12));
    label("Pony:", 92);
    b.comboBox(108, QRect(62, 92, 44, 90), true);
    label("N. buono:", 106);
    b.get(109, QRect(62, 106, 44, 12));
    b.button(201, QStringLiteral("&Conferma"), QRect(62, 128, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(116, 128, 50, 15));
    // The "&Tutte" button is the one that lifts any search from the board's list.
    b.button(203, QStringLiteral("&Tutte"), QRect(170, 128, 50, 15));
}

// NOTE: one multi-line field over the buttons.
void noteTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 240, 130);
    // The note input fills the width with a 6-unit margin on each side (6 + 228 + 6 = 240).
    b.multiGet(101, QRect(6, 6, 228, 96));
    b.button(201, QStringLiteral("&Conferma"), QRect(124, 108, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(180, 108, 50, 15));
}

}  // namespace

// Each name here is the one a TDialog is given, as ricerca passes "RICCOR". The board, the card
// and the search all call this before building their forms.
void registerRunTemplates() {
    ui::registerTemplate(QStringLiteral("CORSE"), corseTemplate);
    ui::registerTemplate(QStringLiteral("CORSA"), corsaTemplate);
    ui::registerTemplate(QStringLiteral("RICCOR"), riccorTemplate);
    ui::registerTemplate(QStringLiteral("NOTE"), noteTemplate);
}

}  // namespace drav::runs
