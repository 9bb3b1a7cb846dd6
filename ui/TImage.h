// An image of the form: a bitmap resource shown in a template control,
// drawn to the control's size and sharp at any screen scale. The bitmap may
// change while the form is up (setBitmap: the alarm lamps of the runs
// board); the image may carry a tool tip. The resource name shown is kept
// on the widget as the property "dravBitmap" (what the script driver's
// expect-image reads).
#pragma once

#include "ui/TControl.h"

class QLabel;

namespace drav::ui {

class TImage : public TControl {
    Q_OBJECT
public:
    TImage(int id, TContainer& form, const QString& bitmapName, const QString& toolTip = {},
           std::source_location where = std::source_location::current());

    QString cBitmap;

    bool isLabel() const override { return true; }
    void refresh() override;
    // Shows another bitmap resource.
    void setBitmap(const QString& bitmapName);
    void setToolTip(const QString& text);
};

}  // namespace drav::ui
