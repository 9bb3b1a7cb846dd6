// Positions and sizes in dialog units (FormTemplate.h). Labels that no code
// binds carry the static id.
#include "clients/RegisterTemplates.h"

#include "ui/FormTemplate.h"

#include <QRect>
#include <QString>

#include <vector>

namespace drav::clients {
namespace {

using ui::kStaticId;

// Buttons of a list screen: a column at the right of the list, from 201.
void listButtons(ui::TemplateBuilder& b, int x, const std::vector<const char*>& captions) {
    int id = 201;
    int y = 6;
    for (const char* caption : captions) {
        b.button(id++, QString::fromUtf8(caption), QRect(x, y, 54, 15));
        y += 18;
    }
}

// The labelled inputs of a card, one per line from 101; a width of 0 is a
// drop-down list.
struct Input {
    const char* label;
    int width;
};

int labelledInputs(ui::TemplateBuilder& b, const std::vector<Input>& inputs, int labelWidth) {
    int id = 101;
    int y = 8;
    const int x = 6 + labelWidth + 4;
    for (const Input& in : inputs) {
        b.say(kStaticId, QString::fromUtf8(in.label), QRect(6, y, labelWidth, 12));
        if (in.width == 0)
            b.comboBox(id, QRect(x, y, 110, 90), true);
        else
            b.get(id, QRect(x, y, in.width, 12));
        ++id;
        y += 14;
    }
    return y;
}

// ABBONAMENTI: the list of the client's books, buttons 201-205.
void abbonamentiTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 262, 160, QStringLiteral("Abbonamenti"));
    b.custom(101, QRect(6, 6, 190, 148));
    listButtons(b, 202, {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Stampa"});
}

// ABBONAMENTO: the book card.
void abbonamentoTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 150, 124);
    const int y = labelledInputs(
        b, {{"Data:", 40}, {"Tagliandi:", 20}, {"Dal n.:", 34}, {"Al n.:", 34}, {"Residui:", 20}},
        44);
    b.checkBox(106, QStringLiteral("Omaggio:"), QRect(6, y, 60, 12));
    b.button(201, QStringLiteral("&Conferma"), QRect(20, y + 20, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(78, y + 20, 50, 15));
}

// DESTINATARI: the recipients list, buttons 201-206.
void destinatariTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 270, 160, QStringLiteral("Destinatari"));
    b.custom(101, QRect(6, 6, 196, 148));
    listButtons(b, 210, {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "&Ricerca", "&Stampa"});
}

const std::vector<Input> kRecipientInputs = {{"Identificativo:", 150}, {"Indirizzo:", 150},
                                             {"Città:", 150},          {"C.A.P.:", 32},
                                             {"Telefono:", 70},        {"Attività:", 0}};

// DESTINATARIO: the recipient card.
void destinatarioTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 122);
    const int y = labelledInputs(b, kRecipientInputs, 52);
    b.button(201, QStringLiteral("&Conferma"), QRect(50, y + 8, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(106, y + 8, 50, 15));
    b.button(203, QStringLiteral("&Stampa"), QRect(162, y + 8, 50, 15));
}

// RICDEST: the recipient search.
void ricdestTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 122, QStringLiteral("Ricerca"));
    std::vector<Input> inputs = kRecipientInputs;
    inputs[0].label = "Destinatario:";
    const int y = labelledInputs(b, inputs, 52);
    b.button(201, QStringLiteral("&Conferma"), QRect(50, y + 8, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(106, y + 8, 50, 15));
    b.button(203, QStringLiteral("&Tutti"), QRect(162, y + 8, 50, 15));
}

// PONYS: the couriers list, buttons 201-206.
void ponysTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 290, 160, QStringLiteral("Pony"));
    b.custom(101, QRect(6, 6, 216, 148));
    listButtons(b, 230,
                {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina", "Acco&nti", "&Pagamenti"});
}

// PONY: the courier card.
void ponyTemplate(QWidget& w) {
    ui::TemplateBuilder b(w, 224, 194);
    const int y = labelledInputs(b,
                                 {{"Nominativo:", 150},
                                  {"Sigla:", 22},
                                  {"Indirizzo:", 150},
                                  {"Città:", 150},
                                  {"C.A.P.:", 32},
                                  {"Telefono:", 70},
                                  {"Cellulare:", 70},
                                  {"Partita IVA:", 70},
                                  {"Codice fisc.:", 90},
                                  {"Documento:", 130},
                                  {"Costo corsa:", 30}},
                                 52);
    b.button(201, QStringLiteral("&Conferma"), QRect(50, y + 8, 50, 15));
    b.button(202, QStringLiteral("&Annulla"), QRect(106, y + 8, 50, 15));
    b.button(203, QStringLiteral("&Stampa"), QRect(162, y + 8, 50, 15));
}

}  // namespace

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
