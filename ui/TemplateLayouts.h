// The layouts that recur in the templates of the registers, built with a
// TemplateBuilder (positions and sizes in dialog units):
//
//   void ponyTemplate(QWidget& w) {                       // a list screen
//       ui::TemplateBuilder b(w, 270, 200, "Pony");
//       b.custom(101, QRect(6, 6, 196, 188));
//       ui::listButtons(b, 210, {"&Chiudi", "&Aggiungi", "&Modifica", "&Elimina"});
//   }
//   ui::labelledRows(b, {{"Sigla:", 101, 30}, {"Nome:", 102, 150},   // a card or a search
//                        {"Attività:", 103, 110, ui::RowKind::DropDownList}},
//                    {.x = 6, .y = 8, .labelWidth = 56});
#pragma once

#include "ui/FormTemplate.h"

#include <QString>

#include <vector>

namespace drav::ui {

// A column of buttons at x, from the top, ids from firstId on, 54 x 15 each,
// 18 apart.
void listButtons(TemplateBuilder& b, int x, const std::vector<const char*>& captions,
                 int firstId = 201);

enum class RowKind { Get, ComboBox, DropDownList, CheckBox, MultiGet };

struct LabelledRow {
    const char* label;  // UTF-8; "" for a row without a label
    int id;
    int width;
    RowKind kind = RowKind::Get;
    int height = 12;  // a multi-line edit's height; a combo box's drop-down
};

struct RowsLayout {
    int x = 6;            // the labels' column
    int y = 8;            // the first row
    int labelWidth = 56;  // the fields start at x + labelWidth + 2
    int step = 14;        // from one row to the next (a taller row adds its extra height)
};

// One row per entry: the label (static id) and the control beside it.
// Returns the y below the last row.
int labelledRows(TemplateBuilder& b, const std::vector<LabelledRow>& rows,
                 const RowsLayout& layout = {});

}  // namespace drav::ui
