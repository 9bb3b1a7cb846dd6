/*
 * Shows a named bitmap resource in the QLabel attached for the template control, drawn as a square
 * of the label's shorter side at the label's pixel ratio. The constructor centres it, sets any
 * tool tip and draws it; setBitmap stores the new name and draws again.
 */
#include "ui/TImage.h"

#include "ui/Resources.h"

#include <QLabel>
#include <algorithm>

namespace drav::ui {

TImage::TImage(int id, TContainer& form, const QString& bitmapName, const QString& toolTip,
               std::source_location where)
    : TControl(id, Binding{}, form, where), cBitmap(bitmapName) {
    if (QLabel* l = attach<QLabel>(id)) {
        l->setAlignment(Qt::AlignCenter);
        if (!toolTip.isEmpty()) l->setToolTip(toolTip);
        refresh();
    }
}

void TImage::refresh() {
    auto* l = qobject_cast<QLabel*>(m_widget.data());
    if (!l) return;
    if (cBitmap.isEmpty()) {
        l->clear();
    } else {
        // Square artwork stays square in the control's rectangle.
        const int side = std::min(l->width(), l->height());
        // A label with no size yet passes an empty QSize, leaving the size to bitmap().
        const QSize size = side > 0 ? QSize(side, side) : QSize();
        l->setPixmap(bitmap(cBitmap, size, l->devicePixelRatioF()));
    }
    // Set even when the name is empty, upper-cased whatever case it was given in.
    l->setProperty("dravBitmap", cBitmap.toUpper());
}

void TImage::setBitmap(const QString& bitmapName) {
    cBitmap = bitmapName;
    refresh();
}

void TImage::setToolTip(const QString& text) {
    if (m_widget) m_widget->setToolTip(text);
}

}  // namespace drav::ui
