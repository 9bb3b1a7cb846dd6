// The bitmap button: a push button showing a bitmap resource (or a bitmap
// file), with an optional tool tip and caption. The bitmap may change while
// the form is up (setBitmap: a notes button that shows NOTESI or NOTENO).
// The resource name shown is kept on the button as the property
// "dravBitmap" (what the script driver's expect-image reads).
#pragma once

#include "ui/TButton.h"

namespace drav::ui {

struct TBtnBmpArgs {
    QString bitmapFile{};  // used when the resource name is empty
    Condition when{};
    QString toolTip{};
    QString caption{};
    bool border = true;
    bool captionRight = false;  // "RIGHT": the caption right of the bitmap
};

class TBtnBmp : public TButton {
    Q_OBJECT
public:
    TBtnBmp(int id, const QString& bitmapName, Action action, TContainer& form,
            TBtnBmpArgs args = {}, std::source_location where = std::source_location::current());

    QString cBitmap;

    // Shows another bitmap resource.
    void setBitmap(const QString& bitmapName);
    void setToolTip(const QString& text);
};

}  // namespace drav::ui
