/*
 * Paints a TWBrowse list and forwards the user's input to it. The constructor makes both scroll
 * bars and connects their signals to the list's vScroll, vThumb and hScroll. placeScrollBars and
 * dataArea share one layout: both bars sit inside the one-pixel frame, and the rest of the frame
 * is the data area. paintEvent draws the frame, then the optional tiled bitmap, the header band
 * and the rows, all clipped to that area. Every handler calls the list through runGuarded and does
 * nothing while m_browse is null; as a QPointer, it turns null when the list is destroyed.
 */
#include "ui/BrowseView.h"

#include "ui/EventGuard.h"
#include "ui/TWBrowse.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

namespace drav::ui {
namespace {

// Width of the border paintEvent draws; every rectangle here is first inset by it on all four
// sides.
constexpr int kFrame = 1;
constexpr int kPad = kCellPad;
const QColor kShadow(160, 160, 160);
const QColor kNoFocusBack(128, 128, 128);

// Any Justify other than Right or Center falls to left alignment; every case is vertically
// centred, since a cell holds one line.
Qt::Alignment alignOf(Justify j) {
    switch (j) {
        case Justify::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case Justify::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

BrowseView::BrowseView(QWidget* parent)
    : QWidget(parent),
      m_vScroll(new QScrollBar(Qt::Vertical, this)),
      m_hScroll(new QScrollBar(Qt::Horizontal, this)) {
    // StrongFocus lets both Tab and a click bring keys to the list; the bars get NoFocus below so
    // a click on them never takes the focus away from the view.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The horizontal bar stays hidden until showHScroll(true); dataArea and placeScrollBars both
    // test whether it is hidden.
    m_hScroll->hide();
    for (QScrollBar* s : {m_vScroll, m_hScroll}) {
        s->setFocusPolicy(Qt::NoFocus);
        // Without tracking, a dragged thumb changes the value only when it is let go, so hScroll
        // gets one valueChanged per drag, not one per mouse move.
        s->setTracking(false);
    }
    // Arrows and page areas move the table as the keys do; a thumb released
    // goes to the record at its position.
    connect(m_vScroll, &QScrollBar::actionTriggered, this, [this](int action) {
        // Drags are handled on release by vThumb; only arrow and page actions go to vScroll.
        if (!m_browse || action == QAbstractSlider::SliderMove) return;
        runGuarded([&] { m_browse->vScroll(action); });
        // The list may be gone after the guarded call, so it is tested again. The thumb then snaps
        // to the list's record position, at least 1: a position of 0 shows as 1.
        if (m_browse)
            m_vScroll->setSliderPosition(
                static_cast<int>(std::max<uint64_t>(1, m_browse->position())));
    });
    connect(m_vScroll, &QScrollBar::sliderReleased, this, [this] {
        if (m_browse) runGuarded([&] { m_browse->vThumb(m_vScroll->sliderPosition()); });
    });
    connect(m_hScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_browse) runGuarded([&] { m_browse->hScroll(value); });
    });
    // This places the bars once at construction; resizeEvent places them again for every new size.
    placeScrollBars();
}

void BrowseView::showHScroll(bool on) {
    m_hScroll->setVisible(on);
    // The vertical bar's height depends on whether the horizontal one shows, so both bars are
    // placed again.
    placeScrollBars();
}

// For example, a 200×100 widget with a 16-pixel-wide bar and no horizontal bar gives left 1, right
// 198−16 = 182, top 1, bottom 98: 182 pixels wide.
QRect BrowseView::dataArea() const {
    QRect r = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    r.setRight(r.right() - m_vScroll->sizeHint().width());
    // isHidden, unlike isVisible, is already right before the window is shown, when every child
    // still reports not visible.
    if (!m_hScroll->isHidden()) r.setBottom(r.bottom() - m_hScroll->sizeHint().height());
    return r;
}

void BrowseView::placeScrollBars() {
    const QRect inner = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    const int vw = m_vScroll->sizeHint().width();
    const int hh = m_hScroll->isHidden() ? 0 : m_hScroll->sizeHint().height();
    // The bar's right edge meets the inner right edge; it runs the full inner height, less the
    // horizontal bar's height when that bar shows.
    m_vScroll->setGeometry(inner.right() - vw + 1, inner.top(), vw, inner.height() - hh);
    // The horizontal bar runs along the bottom and stops where the vertical bar starts; it is
    // placed only when shown.
    if (hh) m_hScroll->setGeometry(inner.left(), inner.bottom() - hh + 1, inner.width() - vw, hh);
}

void BrowseView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeScrollBars();
    // The number of rows that fit changes with the height, so the list refreshes after every
    // resize.
    if (m_browse) runGuarded([&] { m_browse->refresh(); });
}

// ---- Painting --------------------------------------------------------------

void BrowseView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = dataArea();
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(kShadow);
    // Adjusted by −1 because a one-pixel outline spans one pixel more than the rectangle's width
    // and height.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_browse) return;
    // The tiled bitmap lies under both the header and the rows; paintRows leaves uncoloured cells
    // unfilled when it is set, so the tiles show through.
    if (!m_browse->hBkgBmp.isNull()) p.drawTiledPixmap(area, m_browse->hBkgBmp);
    // The clip keeps cells that reach past the data area from drawing over the scroll bars.
    p.setClipRect(area);
    paintHeader(p, area);
    paintRows(p, area);
}

void BrowseView::paintHeader(QPainter& p, const QRect& area) {
    TWBrowse& b = *m_browse;
    const int h = b.headerHeight();
    if (h == 0) return;
    const QRect band(area.left(), area.top(), area.width(), h);
    // Two steps: the upper half light, the lower half a little deeper.
    const int half = h / 2;
    QLinearGradient upper(0, band.top(), 0, band.top() + half);
    upper.setColorAt(0, QColor(254, 254, 255));
    upper.setColorAt(1, QColor(232, 236, 246));
    QLinearGradient lower(0, band.top() + half, 0, band.bottom());
    lower.setColorAt(0, QColor(212, 219, 237));
    lower.setColorAt(1, QColor(222, 227, 244));
    p.fillRect(QRect(band.left(), band.top(), band.width(), half), upper);
    p.fillRect(QRect(band.left(), band.top() + half, band.width(), h - half), lower);

    // Columns count from 1. Row 1's cell gives each column's x and width; a null rectangle means
    // the column is not on screen.
    for (int c = 1; c <= b.colCount(); ++c) {
        QRect cell = b.cellRect(1, c);
        if (cell.isNull()) continue;
        cell.moveTop(band.top());
        cell.setHeight(h);
        // A raised box: light above and left, shadow below and right.
        p.setPen(Qt::white);
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(kShadow);
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
        QRect text = cell.adjusted(kPad, 0, -kPad, 0);
        if (c == b.nColOrder) {
            // The sort column: a small triangle at the right of its title.
            const int s = 4;
            // With s = 4, the tip lies 2 pixels below the centre and the base runs 8 pixels wide,
            // 4 pixels above it: a downward triangle inside the kSortMarkWidth taken from the
            // title.
            const QPoint tip(cell.right() - kPad - s, cell.center().y() + s / 2);
            QPainterPath tri;
            tri.moveTo(tip.x() - s, tip.y() - s);
            tri.lineTo(tip.x() + s, tip.y() - s);
            tri.lineTo(tip);
            tri.closeSubpath();
            p.fillPath(tri, QColor(96, 96, 96));
            text.setRight(text.right() - kSortMarkWidth);
        }
        // aHeaders is indexed from 0 while columns count from 1; a column with no entry gets a
        // blank title.
        const QString title = c <= b.aHeaders.size() ? b.aHeaders.at(c - 1).trimmed() : QString();
        p.setPen(b.nClrForeHead);
        // bFont, when set, picks a font per column; otherwise the widget's font is used.
        p.setFont(b.bFont ? b.bFont(c) : font());
        p.drawText(text, alignOf(b.justify(c)) | Qt::TextSingleLine,
                   fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
}

void BrowseView::paintRows(QPainter& p, const QRect& area) {
    TWBrowse& b = *m_browse;
    // The highlight background depends on the focus; focusInEvent and focusOutEvent call update()
    // so that it is repainted.
    const bool focus = hasFocus();
    const QColor hiFore = b.nClrForeFocus.value_or(palette().color(QPalette::HighlightedText));
    const QColor hiBack =
        focus ? b.nClrBackFocus.value_or(palette().color(QPalette::Highlight)) : kNoFocusBack;
    const QColor fore = palette().color(QPalette::Text);
    const QColor back = palette().color(QPalette::Base);
    for (int r = 1; r <= b.rowsShown(); ++r) {
        for (int c = 1; c <= b.colCount(); ++c) {
            const QRect cell = b.cellRect(r, c);
            // Cells of columns not on screen, or starting right of the data area, are skipped.
            if (cell.isNull() || cell.left() > area.right()) continue;
            // With lCellStyle only the active column of the current row is highlighted; otherwise
            // the whole row is.
            const bool hi = r == b.nRowPos && (!b.lCellStyle || c == b.nColAct);
            // An invalid colour from cellFore or cellBack means the cell keeps the default.
            QColor cf = b.cellFore(r, c), cb = b.cellBack(r, c);
            if (hi) {
                cf = hiFore;
                cb = hiBack;
            }
            if (!cf.isValid()) cf = fore;
            // A cell with its own colour, or a highlighted one, is always filled. Any other cell
            // is filled with Base only when there is no background bitmap, so the tiles stay
            // visible.
            if (cb.isValid() || hi)
                p.fillRect(cell, cb);
            else if (b.hBkgBmp.isNull())
                p.fillRect(cell, back);
            const Qt::Alignment align = alignOf(b.justify(c));
            const QRect inner = cell.adjusted(kPad, 0, -kPad, 0);
            // A nonzero bitmap number draws that bitmap instead of the cell's text.
            if (int n = b.cellBitmap(r, c)) {
                const QPixmap pm = b.bitmapAt(n);
                // In layout pixels (the bitmap may be drawn for a finer
                // screen), shrunk to the row when taller.
                QSizeF size = pm.deviceIndependentSize();
                // For example, a 16×16 bitmap in a 14-pixel row shrinks to 12×12. max(1, …) keeps
                // the target height positive in very low rows.
                if (size.height() > cell.height() - 2)
                    size = size.scaled(QSizeF(size.width(), std::max(1, cell.height() - 2)),
                                       Qt::KeepAspectRatio);
                QRect target(QPoint(), size.toSize());
                // The bitmap is centred in the cell, then moved to the inner left or right edge to
                // follow the column's alignment; a centred column keeps it centred.
                target.moveCenter(cell.center());
                if (align & Qt::AlignLeft) target.moveLeft(inner.left());
                if (align & Qt::AlignRight) target.moveRight(inner.right());
                p.drawPixmap(target, pm);
            } else {
                p.setPen(cf);
                p.setFont(b.bFont ? b.bFont(c) : font());
                // Trailing blanks of a left-aligned cell show nothing; drawn,
                // they would only push its text into an ellipsis.
                QString text = b.cellText(r, c);
                while (text.endsWith(QLatin1Char(' '))) text.chop(1);
                p.drawText(inner, align | Qt::TextSingleLine,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
            }
            // Each cell draws only its right and bottom lines, so neighbouring cells never draw
            // the same line twice.
            if (b.lCellLines) {
                p.setPen(kShadow);
                p.drawLine(cell.topRight(), cell.bottomRight());
                p.drawLine(cell.bottomLeft(), cell.bottomRight());
            }
        }
    }
}

// ---- Input -----------------------------------------------------------------

void BrowseView::keyPressEvent(QKeyEvent* e) {
    // A key the list does not take goes on to QWidget and from there to the form.
    bool taken = false;
    if (m_browse)
        runGuarded([&] { taken = m_browse->keyDown(e->key(), e->modifiers(), e->text()); });
    if (taken)
        e->accept();
    else
        QWidget::keyPressEvent(e);  // the form's keys (Tab, Esc, Enter without an action)
}

void BrowseView::mousePressEvent(QMouseEvent* e) {
    if (!m_browse) return;
    // Any button other than the right one is flagged as left, but only true left and right presses
    // are passed on below.
    const int flags = (e->button() == Qt::RightButton ? kMouseRight : kMouseLeft) |
                      ((e->modifiers() & Qt::ShiftModifier) ? kMouseShift : 0) |
                      ((e->modifiers() & Qt::ControlModifier) ? kMouseControl : 0);
    const QPoint pos = e->position().toPoint();
    // The list takes the row coordinate (y) before the column coordinate (x).
    if (e->button() == Qt::RightButton)
        runGuarded([&] { m_browse->rButtonDown(pos.y(), pos.x(), flags); });
    else if (e->button() == Qt::LeftButton)
        runGuarded([&] { m_browse->lButtonDown(pos.y(), pos.x(), flags); });
}

void BrowseView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_browse || e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    runGuarded([&] { m_browse->lDblClick(pos.y(), pos.x(), kMouseLeft); });
}

void BrowseView::wheelEvent(QWheelEvent* e) {
    if (!m_browse) return;
    // The vertical wheel delta is passed as is, typically ±120 per notch, along with whether the
    // middle button is held.
    const int delta = e->angleDelta().y();
    const bool middle = (e->buttons() & Qt::MiddleButton) != 0;
    runGuarded([&] { m_browse->mouseWheel(delta, middle); });
    // Accepted in all cases, so the wheel never scrolls a parent widget as well.
    e->accept();
}

void BrowseView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Repainted because the highlight colour depends on the focus.
    update();
}

void BrowseView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

}  // namespace drav::ui
