/*
 * Places controls on a TemplateBuilder in dialog units: listButtons stacks buttons downward from y
 * 6, and labelledRows lays out label-and-control rows and returns where the next content may
 * start.
 */
#include "ui/TemplateLayouts.h"

#include <QRect>

namespace drav::ui {

// Ids rise by one per caption, so four captions from 201 get ids 201 to 204 at y 6, 24, 42 and 60.
void listButtons(TemplateBuilder& b, int x, const std::vector<const char*>& captions, int firstId) {
    int id = firstId;
    int y = 6;
    for (const char* caption : captions) {
        b.button(id++, QString::fromUtf8(caption), QRect(x, y, 54, 15));
        y += 18;
    }
}

int labelledRows(TemplateBuilder& b, const std::vector<LabelledRow>& rows,
                 const RowsLayout& layout) {
    const int fx = layout.x + layout.labelWidth + 2;
    int y = layout.y;
    for (const LabelledRow& row : rows) {
        // A null or empty label leaves the row without a static, but its control still starts at
        // fx.
        if (row.label && *row.label)
            b.say(kStaticId, QString::fromUtf8(row.label),
                  QRect(layout.x, y, layout.labelWidth, 12));
        int extra = 0;
        switch (row.kind) {
            case RowKind::Get:
                b.get(row.id, QRect(fx, y, row.width, 12));
                break;
            case RowKind::ComboBox:
            case RowKind::DropDownList:
                // The default height 12 is treated as unset and gives a 90-unit drop-down.
                b.comboBox(row.id, QRect(fx, y, row.width, row.height == 12 ? 90 : row.height),
                           row.kind == RowKind::DropDownList);
                break;
            case RowKind::CheckBox:
                b.checkBox(row.id, QString(), QRect(fx, y, row.width, 12));
                break;
            case RowKind::MultiGet:
                b.multiGet(row.id, QRect(fx, y, row.width, row.height));
                // A multi-line edit pushes the next row down by its height beyond one line: height
                // 40 with step 14 puts the next row 42 units lower.
                extra = row.height - 12;
                break;
        }
        y += layout.step + extra;
    }
    return y;
}

}  // namespace drav::ui
