// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "clients/RegisterTemplates.h"

#include "ui/FormTemplate.h"
#include "ui/TemplateLayouts.h"

#include <QRect>
#include <QString>

#include <vector>

namespace drav::clients {
namespace {

using ui::RowKind;

// The three buttons under a card or a search, from 201.
void cardButtons(ui::TemplateBuilder& b, int x, int y, const std::vector<const char*>& captions) {
    // Ids go up from 201 in caption order, so on the recipient card &Conferma is 201, &Annulla 202
    // and &Stampa 203.
    int id = 201;
    for (const char* caption : captions) {
        b.button(id++, QString::fromUtf8(caption), QRect(x, y, 50, 15));
        // Each button is 50 wide with a 6-unit gap, so three buttons from x=50 end at
        // 50+56+56+50=212, inside the 224-wide cards.
        x += 56;
    }
}

// ABBONAMENTI: the list of the client's books, buttons 201-205.
void abbonamentiTemplate(QWidget& w) {
    // The form is 262 by 160 and has a title; the list control spans x 6 to 196, and the 202 given
    // to listButtons lies 6 units past that edge.
    ui::TemplateBuilder b(w, 262, 160, QStringLiteral("Abbonamenti"));
    b.custom(101, QRect(6, 6, 190, 148));
    ui::listButtons(b, 202, {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Stampa"});
}

// ABBONAMENTO: the book card.
void abbonamentoTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 150, 124);
    // labelledRows returns the next free y, which places the checkbox under the five rows and the
    // buttons 20 units below it.
    const int y = ui::labelledRows(b,
                                   {{"Data:", 101, 40},
                                    {"Tagliandi:", 102, 20},
                                    {"Dal n.:", 103, 34},
                                    {"Al n.:", 104, 34},
                                    {"Residui:", 105, 20}},
                                   {.labelWidth = 44});
    b.checkBox(106, QStringLiteral("Omaggio:"), QRect(6, y, 60, 12));
    // Two buttons from x=20 end at 20+56+50=126, inside the 150-wide card.
    cardButtons(b, 20, y + 20, {"&Conferma", "&Annulla"});
}

// DESTINATARI: the recipients list, buttons 201-206.
void destinatariTemplate(QWidget& w) {
    // Here the list spans x 6 to 202, and the buttons are given 210, 8 units further right.
    ui::TemplateBuilder b(w, 270, 160, QStringLiteral("Destinatari"));
    b.custom(101, QRect(6, 6, 196, 148));
    ui::listButtons(b, 210,
                    {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Ricerca", "&Stampa"});
}

// The recipient's inputs, on the card and on the search.
std::vector<ui::LabelledRow> recipientRows(const char* firstLabel) {
    // Shared by DESTINATARIO and RICDEST, so both forms put ids 101-106 in the same places with
    // only the first label differing; row 106 is a drop-down list, matching the TComboBox that
    // both screens bind to that id.
    return {{firstLabel, 101, 150}, {"Indirizzo:", 102, 150},
            {"Città:", 103, 150},   {"C.A.P.:", 104, 32},
            {"Telefono:", 105, 70}, {"Attività:", 106, 110, RowKind::DropDownList, 90}};
}

// DESTINATARIO: the recipient card.
void destinatarioTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 122);
    const int y = ui::labelledRows(b, recipientRows("Identificativo:"), {.labelWidth = 52});
    // The buttons start 8 units under the last row.
    cardButtons(b, 50, y + 8, {"&Conferma", "&Annulla", "&Stampa"});
}

// RICDEST: the recipient search.
void ricdestTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 122, QStringLiteral("Ricerca"));
    const int y = ui::labelledRows(b, recipientRows("Destinatario:"), {.labelWidth = 52});
    // &Tutti takes id 203, where the card has &Stampa.
    cardButtons(b, 50, y + 8, {"&Conferma", "&Annulla", "&Tutti"});
}

// PONYS: the couriers list, buttons 201-206.
void ponysTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 320, 160, QStringLiteral("Pony"));
    b.custom(101, QRect(6, 6, 246, 148));
    // The list spans x 6 to 252, and the buttons are given 260.
    ui::listButtons(b, 260,
                    {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "Acco&nti", "&Pagamenti"});
}

// PONY: the courier card.
void ponyTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 194);
    // Eleven rows, with ids 101 to 111 from top to bottom.
    const int y = ui::labelledRows(b,
                                   {{"Nominativo:", 101, 150},
                                    {"Sigla:", 102, 22},
                                    {"Indirizzo:", 103, 150},
                                    {"Città:", 104, 150},
                                    {"C.A.P.:", 105, 32},
                                    {"Telefono:", 106, 70},
                                    {"Cellulare:", 107, 70},
                                    {"Partita IVA:", 108, 70},
                                    {"Codice fisc.:", 109, 90},
                                    {"Documento:", 110, 130},
                                    {"Costo corsa:", 111, 30}},
                                   {.labelWidth = 52});
    cardButtons(b, 50, y + 8, {"&Conferma", "&Annulla", "&Stampa"});
}

}  // namespace

// Each call registers all seven templates again; the screens call it before building their
// dialogs.
void registerRegisterTemplates() {
    ui::registerTemplate(QStringLiteral("ABBONAMENTI"), abbonamentiTemplate);
    ui::registerTemplate(QStringLiteral("ABBONAMENTO"), abbonamentoTemplate);
    ui::registerTemplate(QStringLiteral("DESTINATARI"), destinatariTemplate);
    ui::registerTemplate(QStringLiteral("DESTINATARIO"), destinatarioTemplate);
    ui::registerTemplate(QStringLiteral("RICDEST"), ricdestTemplate);
    ui::registerTemplate(QStringLiteral("PONYS"), ponysTemplate);
    ui::registerTemplate(QStringLiteral("PONY"), ponyTemplate);
}

}  // namespace drav::clients
