#include "ui/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>

// The resource initialiser lives in the global namespace (Qt's macro needs it).
static void initUiResources() {
    Q_INIT_RESOURCE(ui);
}

namespace drav::ui {
namespace {

QString pathOf(const QString& name) {
    return QStringLiteral(":/bitmaps/") + name.toUpper() + QStringLiteral(".svg");
}

}  // namespace

void initResources() {
    static const bool done = (initUiResources(), true);
    (void)done;
}

bool hasBitmap(const QString& name) {
    initResources();
    return QFile::exists(pathOf(name));
}

QPixmap bitmap(const QString& name, QSize size, qreal dpr) {
    initResources();
    if (dpr <= 0) dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Drawn by the image plug-in for SVG (Debian libqt6svg6) at the size
    // asked for times the screen's pixel ratio, so the artwork stays sharp
    // at any scale; the pixmap keeps the size asked for in layout pixels.
    QImageReader reader(pathOf(name));
    const QSize logical = size.isEmpty() ? reader.size() : size;
    if (!logical.isEmpty()) reader.setScaledSize(logical * dpr);
    QPixmap p = QPixmap::fromImage(reader.read());
    if (!p.isNull()) p.setDevicePixelRatio(dpr);
    return p;
}

QIcon bitmapIcon(const QString& name) {
    initResources();
    if (!hasBitmap(name)) return {};
    return QIcon(pathOf(name));
}

}  // namespace drav::ui
