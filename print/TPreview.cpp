/*
 * Shows the pages a TPrinter recorded as files, one at a time, in a modal main window with a
 * toolbar, a page counter and scroll bars. run creates the window, waits in a local event loop
 * until it closes, then ends the printer. In the normal view the whole page fits the area and the
 * vertical bar picks the page. In zoom, TMetaFile shows part of the page, and nXOrig and nYOrig
 * give its top left corner in device units. Every button, key, wheel and scroll bar action ends in
 * checkKey, which changes the page or the origin and redraws through afterEffect.
 */
#include "print/TPreview.h"
#include "ui/OwnerWindow.h"

#include "print/PrintForm.h"
#include "print/PrintJob.h"
#include "print/Resources.h"
#include "print/TMetaFile.h"
#include "print/TPrinter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace drav::print {
namespace {

// The preview now open. Each preview keeps the one before it in m_outer, so closing a nested
// preview makes the outer one active again.
TPreview* g_active = nullptr;

// The main window of the program: the first top-level main window that is
// not a preview.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Previews are skipped, so a preview opened over another still takes its title from the
        // program window.
        if (qobject_cast<QMainWindow*>(w) && !qobject_cast<TPreview*>(w)) return w;
    }
    return nullptr;
}

// When zoomed, a landscape page shows this much larger: the visible part of the page shrinks by
// this factor.
constexpr double kLandscapeZoom = 1.4;
constexpr double kStep = 100;  // device units per scroll step when zoomed

}  // namespace

// ---- 1. run, construction -------------------------------------------------------

void TPreview::run(TPrinter& printer, bool noPrint) {
    // In both paths the printer is ended, which deletes the recorded page files.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No windows (a console tool): nothing to show the pages in.
        printer.end();
        return;
    }
    // A guarded pointer: if the owner is destroyed while the preview runs, it is simply not
    // reactivated.
    QPointer<QWidget> caller = ui::ownerWindow();
    {
        // Scoped so the preview is destroyed before printer.end removes the page files it shows.
        TPreview preview(printer, noPrint);
        preview.setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(&preview, &TPreview::closed, &loop, &QEventLoop::quit);
        preview.showMaximized();
        // Called after showMaximized, so the first visible layout records the maximized width that
        // sets the zoom scale.
        preview.relayout();
        // A window that never showed would never emit closed, so the loop runs only when the
        // preview is visible.
        if (preview.isVisible()) loop.exec();
    }
    printer.end();
    if (caller) caller->activateWindow();
}

TPreview::TPreview(TPrinter& printer, bool noPrint, QWidget* parent)
    : QMainWindow(parent), m_printer(printer), m_noPrint(noPrint), m_outer(g_active) {
    g_active = this;
    setObjectName(QStringLiteral("PREVIEW"));
    QWidget* main = mainWindow();
    setWindowTitle(main ? main->windowTitle() + QStringLiteral(" - ") + printer.cDocument()
                        : printer.cDocument());
    setWindowIcon(printIcon(QStringLiteral("ICONA")));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(26, 26));
    addToolBar(Qt::TopToolBarArea, bar);
    // Each button sends the key it stands for to checkKey with fromView false, so Home and End
    // always change the page.
    auto key = [this](int k) { return [this, k] { checkKey(k); }; };
    connect(addButton(QStringLiteral("TOP"), QStringLiteral("Prima pagina"), false),
            &QToolButton::clicked, this, key(Qt::Key_Home));
    connect(addButton(QStringLiteral("PREVIOUS"), QStringLiteral("Pagina precedente"), false),
            &QToolButton::clicked, this, key(Qt::Key_PageUp));
    connect(addButton(QStringLiteral("NEXT"), QStringLiteral("Pagina successiva"), false),
            &QToolButton::clicked, this, key(Qt::Key_PageDown));
    connect(addButton(QStringLiteral("BOTTOM"), QStringLiteral("Ultima pagina"), false),
            &QToolButton::clicked, this, key(Qt::Key_End));
    connect(addButton(QStringLiteral("ZOOM"), QStringLiteral("Zoom"), true), &QToolButton::clicked,
            this, [this] { zoom(); });
    if (!noPrint) {
        connect(addButton(QStringLiteral("PRINT"), QStringLiteral("Stampa documento"), true),
                &QToolButton::clicked, this, [this] { print(); });
    }
    connect(addButton(QStringLiteral("SAVEPDF"), QStringLiteral("Salva come PDF"), true),
            &QToolButton::clicked, this, [this] { m_printer.savePdf(std::nullopt, true, false); });
    connect(addButton(QStringLiteral("SENDMAIL"), QStringLiteral("Invia PDF per email"), false),
            &QToolButton::clicked, this, [this] { m_printer.savePdf(std::nullopt, true, true); });
    connect(
        addButton(QStringLiteral("EXIT"), QStringLiteral("Esci dall'anteprima di stampa"), true),
        &QToolButton::clicked, this, &TPreview::close);
    bar->addSeparator();
    m_counter = new QLabel(bar);
    m_counter->setObjectName(QStringLiteral("counter"));
    QFont counterFont(QStringLiteral("Segoe UI"));
    counterFont.setPixelSize(12);
    m_counter->setFont(counterFont);
    m_counter->setContentsMargins(12, 0, 0, 0);
    bar->addWidget(m_counter);

    auto* message = new QLabel(QStringLiteral("Anteprima di stampa"), this);
    statusBar()->addWidget(message, 1);
    statusBar()->setSizeGripEnabled(false);

    m_area = new QWidget(this);
    m_area->setAutoFillBackground(true);
    QPalette pal = m_area->palette();
    pal.setColor(QPalette::Window, QColor(86, 86, 86));
    m_area->setPalette(pal);
    // Each resize of the area lays out the page and the scroll bars again.
    m_area->installEventFilter(this);
    setCentralWidget(m_area);

    m_oMeta = new TMetaFile(m_area);
    m_oMeta->setObjectName(QStringLiteral("page"));
    m_oMeta->setCursor(zoomCursor());
    // Until the first relayout, the view covers the whole page in device units.
    m_oMeta->nWidth = printer.nHorzRes();
    m_oMeta->nHeight = printer.nVertRes();
    // Keys typed on the page pass fromView true, so in zoom Home and End scroll within the page
    // instead of changing it.
    m_oMeta->onKey = [this](int k) { checkKey(k, true); };
    m_oMeta->onWheel = [this](int delta) { chkWheel(delta); };
    m_oMeta->onClick = [this](QPoint at) { zoom(at); };

    m_oVScroll = new QScrollBar(Qt::Vertical, m_area);
    m_oVScroll->setObjectName(QStringLiteral("vscroll"));
    m_oHScroll = new QScrollBar(Qt::Horizontal, m_area);
    m_oHScroll->setObjectName(QStringLiteral("hscroll"));
    connect(m_oVScroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                chkScroll(Scroll::Up);
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                chkScroll(Scroll::Down);
                break;
            case QAbstractSlider::SliderPageStepSub:
                chkScroll(Scroll::PageUp);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                chkScroll(Scroll::PageDown);
                break;
            // Dragging sets the page in the normal view and the vertical origin in zoom.
            // checkKey(0) then clamps the value and redraws.
            case QAbstractSlider::SliderMove:
                if (m_lZoom) {
                    m_oMeta->nYOrig = m_oVScroll->sliderPosition();
                } else {
                    m_nPage = m_oVScroll->sliderPosition();
                }
                checkKey(0);
                break;
            default:
                return;
        }
        refreshScrollBars();
    });
    connect(m_oHScroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
            // Single and page steps both move sideways by the same kStep.
            case QAbstractSlider::SliderPageStepSub:
                checkKey(Qt::Key_Left);
                break;
            case QAbstractSlider::SliderSingleStepAdd:
            case QAbstractSlider::SliderPageStepAdd:
                checkKey(Qt::Key_Right);
                break;
            case QAbstractSlider::SliderMove:
                if (m_lZoom) m_oMeta->nXOrig = m_oHScroll->sliderPosition();
                checkKey(0);
                break;
            default:
                return;
        }
        refreshScrollBars();
    });

    loadPage();
    resize(1024, 768);
}

TPreview::~TPreview() {
    // Only the active preview restores the outer one, so destroying any other preview leaves the
    // active pointer alone.
    if (g_active == this) g_active = m_outer;
}

TPreview* TPreview::active() {
    return g_active;
}

QToolButton* TPreview::addButton(const QString& bitmap, const QString& tip, bool newGroup) {
    auto* bar = findChild<QToolBar*>(QStringLiteral("toolbar"));
    if (newGroup) bar->addSeparator();
    auto* b = new QToolButton(bar);
    b->setObjectName(bitmap);
    b->setIcon(printIcon(bitmap));
    b->setToolTip(tip);
    b->setFixedSize(33, 33);
    b->setIconSize(QSize(26, 26));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

int TPreview::pageCount() const {
    return int(m_printer.aMeta().size());
}

QString TPreview::counterText() const {
    return QStringLiteral("Pagina: %1 di %2").arg(m_nPage).arg(pageCount());
}

void TPreview::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // closed ends the event loop in run; a refused close keeps the preview open.
    if (event->isAccepted()) Q_EMIT closed();
}

bool TPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && event->type() == QEvent::Resize) relayout();
    return QMainWindow::eventFilter(watched, event);
}

void TPreview::loadPage() {
    const QStringList& files = m_printer.aMeta();
    // A page number out of range leaves the last page shown and updates only the counter.
    if (m_nPage >= 1 && m_nPage <= files.size()) m_oMeta->setFile(files[m_nPage - 1]);
    m_counter->setText(counterText());
}

// ---- 2. layout ------------------------------------------------------------------

double TPreview::limitX() const {
    // The largest origin that keeps the view inside the page. It is 0 when the view is as wide as
    // the page or wider.
    return std::max(0.0, m_printer.nHorzRes() - m_oMeta->nWidth);
}

double TPreview::limitY() const {
    return std::max(0.0, m_printer.nVertRes() - m_oMeta->nHeight);
}

// Places the page view and the scroll bars inside the area. In the normal view the whole page fits
// in W by H, keeps its proportions and is centred. Example: a 4960 by 7016 page (ratio about
// 0.707) in W 1000, H 700 gives W/H of about 1.43, so width = round(700 × 0.707) = 495 and the
// left edge is 2 + 252 = 254. In zoom the view fills the area, and nWidth and nHeight are the
// device units it shows.
void TPreview::relayout() {
    if (isMinimized() || !m_area) return;
    const double ratio = double(m_printer.nHorzRes()) / std::max(1, m_printer.nVertRes());
    const int vw = m_oVScroll->sizeHint().width();
    const int hh = m_oHScroll->sizeHint().height();
    const int T = 0, L = 2;
    const int W = m_area->width() - vw - 4;
    int H = m_area->height() - (m_lZoom ? hh : 1);
    // A zero or negative width leaves the layout as it was.
    if (W <= 0) return;
    // The width from the first visible layout, taken maximized by run, is kept so the zoom scale
    // does not change on later resizes.
    if (m_nMaxWidth == 0 && isVisible()) m_nMaxWidth = W;
    const int maxWidth = m_nMaxWidth > 0 ? m_nMaxWidth : W;

    // A zoom with no height left falls back to the fitted page.
    if (!m_lZoom || H <= 0) {
        m_oVScroll->setGeometry(W + 4, T, vw, std::max(H, 0));
        m_oHScroll->hide();
        m_oMeta->nWidth = m_printer.nHorzRes();
        m_oMeta->nHeight = m_printer.nVertRes();
        if (H > 0 && double(W) / H >= ratio) {
            int width = int(std::lround(H * ratio));
            m_oMeta->setGeometry(L + (W - width) / 2, T, width, H);
        } else {
            int height = int(std::lround(W / ratio));
            m_oMeta->setGeometry(L, T + (H - height) / 2, W, height);
        }
    } else {
        m_oVScroll->setGeometry(W + 4, T, vw, H - 2);
        m_oHScroll->setGeometry(L, T + H, W, hh);
        m_oHScroll->show();
        H -= 2;
        m_oMeta->setGeometry(L, T, W, H);
        // Both sizes use the horizontal scale, so the page is not stretched. Example: horzRes
        // 4960, maxWidth 1000 and W 1000 give nWidth 4960, the whole page width. A landscape page
        // divides this by 1.4, so it shows less of the page, larger.
        double nWidth = std::round(double(W) * m_printer.nHorzRes() / maxWidth);
        double nHeight = std::round(double(H) * m_printer.nHorzRes() / maxWidth);
        if (ratio > 1) {
            nWidth = std::round(nWidth / kLandscapeZoom);
            nHeight = std::round(nHeight / kLandscapeZoom);
        }
        m_oMeta->nWidth = nWidth;
        m_oMeta->nHeight = nHeight;
        // Clamped again because the visible size has just changed.
        m_oMeta->nXOrig = std::clamp(m_oMeta->nXOrig, 0.0, limitX());
        m_oMeta->nYOrig = std::clamp(m_oMeta->nYOrig, 0.0, limitY());
    }
    refreshScrollBars();
    m_oMeta->update();
    m_oMeta->setFocus();
}

void TPreview::refreshScrollBars() {
    // The bars' signals are blocked, so setting their range and value here emits nothing back into
    // the handlers.
    QSignalBlocker bv(m_oVScroll), bh(m_oHScroll);
    if (m_lZoom) {
        m_oVScroll->setRange(0, int(limitY()));
        m_oVScroll->setValue(int(m_oMeta->nYOrig));
        m_oHScroll->setRange(0, int(limitX()));
        m_oHScroll->setValue(int(m_oMeta->nXOrig));
    } else {
        // The range is at least 1, so a document with no pages still gets a valid range.
        m_oVScroll->setRange(1, std::max(1, pageCount()));
        m_oVScroll->setValue(m_nPage);
    }
    // Steps of 1 only move the bar itself. The handlers above turn each step action into a page
    // change or a kStep move.
    m_oVScroll->setPageStep(1);
    m_oHScroll->setPageStep(1);
    m_oVScroll->setSingleStep(1);
    m_oHScroll->setSingleStep(1);
}

// ---- 3. navigation ----------------------------------------------------------------

void TPreview::afterEffect(bool pageChanged) {
    if (pageChanged) loadPage();
    m_counter->setText(counterText());
    m_oMeta->update();
    m_oMeta->setFocus();
    refreshScrollBars();
}

// Applies a navigation key to the page or, in zoom, to the origin. Key 0 only clamps the page or
// the origin after a direct change, and it always redraws. fromView matters only for Home and End.
// The other keys redraw only when the value actually changed.
void TPreview::checkKey(int key, bool fromView) {
    const int last = pageCount();
    double& x = m_oMeta->nXOrig;
    double& y = m_oMeta->nYOrig;
    const bool zoomedView = fromView && m_lZoom;
    auto toPage = [&](int page) {
        if (page == m_nPage) return;
        m_nPage = page;
        // A new page always starts at the top.
        y = 0;
        afterEffect(true);
    };
    auto toOrigin = [&](double& origin, double value) {
        if (value == origin) return;
        origin = value;
        afterEffect(false);
    };
    switch (key) {
        case Qt::Key_Home:
            if (!zoomedView) {
                if (m_nPage != 1) {
                    m_nPage = 1;
                    afterEffect(true);
                }
            } else {
                toOrigin(y, 0);
            }
            return;
        case Qt::Key_End:
            if (!zoomedView) {
                if (m_nPage != last && last > 0) {
                    m_nPage = last;
                    afterEffect(true);
                }
            } else {
                toOrigin(y, limitY());
            }
            return;
        case Qt::Key_PageUp:
            if (m_nPage > 1) toPage(m_nPage - 1);
            return;
        case Qt::Key_PageDown:
            if (m_nPage < last) toPage(m_nPage + 1);
            return;
        case Qt::Key_Up:
            if (!m_lZoom) {
                if (m_nPage > 1) toPage(m_nPage - 1);
            } else {
                toOrigin(y, std::max(0.0, y - kStep));
            }
            return;
        case Qt::Key_Down:
            if (!m_lZoom) {
                if (m_nPage < last) toPage(m_nPage + 1);
            } else {
                toOrigin(y, std::min(limitY(), y + kStep));
            }
            return;
        case Qt::Key_Left:
            if (m_lZoom) toOrigin(x, std::max(0.0, x - kStep));
            return;
        case Qt::Key_Right:
            if (m_lZoom) toOrigin(x, std::min(limitX(), x + kStep));
            return;
        case 0:
            if (!m_lZoom) {
                // Example: page 15 of 12 after a ten-page jump becomes 12, and page -5 becomes 1.
                m_nPage = std::clamp(m_nPage, 1, std::max(1, last));
                afterEffect(true);
            } else {
                x = std::clamp(x, 0.0, limitX());
                y = std::clamp(y, 0.0, limitY());
                afterEffect(false);
            }
            return;
        default:
            return;
    }
}

// In the normal view a page step jumps ten pages, and checkKey(0) clamps the result: from page 5
// of 12, PageDown gives 15, shown as 12. In zoom a page step moves like a single step.
void TPreview::chkScroll(Scroll code) {
    switch (code) {
        case Scroll::Up:
            checkKey(Qt::Key_Up);
            break;
        case Scroll::Down:
            checkKey(Qt::Key_Down);
            break;
        case Scroll::PageUp:
            if (m_lZoom) {
                checkKey(Qt::Key_Up);
            } else {
                m_nPage -= 10;
                checkKey(0);
            }
            break;
        case Scroll::PageDown:
            if (m_lZoom) {
                checkKey(Qt::Key_Down);
            } else {
                m_nPage += 10;
                checkKey(0);
            }
            break;
    }
}

void TPreview::chkWheel(int delta) {
    // A positive delta scrolls up, or goes to the previous page in the normal view.
    checkKey(delta > 0 ? Qt::Key_Up : Qt::Key_Down);
}

void TPreview::zoom(std::optional<QPoint> at) {
    // Device units per pixel of the view before the toggle, used to turn the click into a position
    // on the page.
    const double sx = m_oMeta->nWidth / std::max(1, m_oMeta->nPixelWidth());
    const double sy = m_oMeta->nHeight / std::max(1, m_oMeta->nPixelHeight());
    m_lZoom = !m_lZoom;
    relayout();
    // Centres the zoomed view on the point clicked. Example: 4960 units on 496 pixels gives 10 per
    // pixel, so a click at x 248 maps to 2480. With a new nWidth of 2000, nXOrig becomes 1480, and
    // checkKey(0) then clamps it to limitX.
    if (m_lZoom && at) {
        m_oMeta->nYOrig = at->y() * sy - m_oMeta->nHeight / 2;
        m_oMeta->nXOrig = at->x() * sx - m_oMeta->nWidth / 2;
    } else {
        m_oMeta->nXOrig = 0;
        m_oMeta->nYOrig = 0;
    }
    checkKey(0);
    m_oMeta->setCursor(m_lZoom ? QCursor(Qt::ArrowCursor) : zoomCursor());
}

// ---- 4. print -----------------------------------------------------------------------

void TPreview::print() {
    // The form gets the printer model and the page count. A cancelled form prints nothing;
    // otherwise its choice and the page on show go to printRecordedPages.
    PrintForm form(m_printer.cModel(), pageCount(), this);
    form.move(geometry().topLeft() + QPoint(50, 50));
    if (form.exec() != QDialog::Accepted) return;
    printRecordedPages(m_printer, form.choice(), m_nPage);
}

}  // namespace drav::print
