// The bitmaps and icons the forms name by resource name: our own artwork
// (SVG in resources/bitmaps), compiled into the program through the Qt
// resource system (ui/ui.qrc).
//
//   KOLT, PRINT, DBCOMBO, EXCLAMATION, OK, CANCEL   the framework's own
//   BLU, ROSSO, VERDE, GIALLO     12 x 12 round markers of a list cell
//   ASSEGNATA, NONASSEGNATA       32 x 32 lamps: green / red, a courier
//   CONSEGNATA, NONCONSEGNATA     32 x 32 lamps: green / red, a parcel
//   SELECT, NOSELECT              16 x 16 ticked and empty box
//   NOTESI, NOTENO                24 x 24 sheet with notes / blank sheet
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace drav::ui {

// Registers the compiled resources; safe to call any number of times.
void initResources();

// True when a bitmap of that name exists.
bool hasBitmap(const QString& name);
// The bitmap drawn at the given size in layout pixels (its own size when
// size is empty) for a screen of that pixel ratio (0: the application's),
// sharp at any scale; a null pixmap when the name is unknown.
QPixmap bitmap(const QString& name, QSize size = {}, qreal dpr = 0);
QIcon bitmapIcon(const QString& name);

}  // namespace drav::ui
