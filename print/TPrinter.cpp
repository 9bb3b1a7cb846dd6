/*
 * Drives one print job. Pages are drawn either straight on the printer through a QPainter or, for
 * a preview, recorded into QPicture files listed in m_aMeta and shown by TPreview. Calls go in
 * this order: the constructor, then startPage, drawing calls and endPage for each page, then
 * endPrint, which previews or ends. While the job runs, the owner window is disabled and the
 * progress form can set m_lCancel. end releases everything once, deletes the page files and gives
 * back the rank that keeps the file names of live printers apart.
 */
#include "print/TPrinter.h"
#include "ui/OwnerWindow.h"

#include "print/PageGrid.h"
#include "print/ProgressForm.h"
#include "print/RowSource.h"
#include "print/TPreview.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/Paths.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QWidget>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

namespace drav::print {
namespace {

QString withoutParagraphEnds(QString text) {
    text.remove(QChar(kParagraphEnd));
    return text;
}

QApplication* widgetApp() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace

namespace {

// The ranks of the printers alive in this process. Everything runs on the
// window thread; the lock only keeps a stray worker honest.
std::mutex& ranksLock() {
    static std::mutex m;
    return m;
}
std::set<int>& liveRanks() {
    static std::set<int> ranks;
    return ranks;
}

int takeRank() {
    std::lock_guard lock(ranksLock());
    // Takes the smallest unused rank from 1: with ranks 1 and 3 alive, a new printer gets 2.
    int rank = 1;
    while (liveRanks().contains(rank)) ++rank;
    liveRanks().insert(rank);
    return rank;
}

void giveBackRank(int rank) {
    std::lock_guard lock(ranksLock());
    liveRanks().erase(rank);
}

}  // namespace

QString TPrinter::pageFileName(int page) const {
    std::string folder = instanceFolder();
    // Without an instance folder, the files go in the temporary folder.
    if (folder.empty()) folder = tempFolder() + "/";
    QString name = QString::fromStdString(folder) + QChar(0x7F) + QString::number(page);
    // Rank 1 adds no suffix and any other rank adds -rank, so two live printers never share a page
    // file name.
    if (m_rank > 1) name += QLatin1Char('-') + QString::number(m_rank);
    return name + QStringLiteral(".WMF");
}

// ---- 1. the job -------------------------------------------------------------

TPrinter::TPrinter(const QString& document, bool preview, bool noPrint,
                   const std::optional<QString>& printerName)
    : m_cDocument(document), m_lPreview(preview), m_lNoPrint(noPrint) {
    if (printerName) {
        m_cModel = *printerName;
        m_dc = PrintDevice::named(m_cModel);
    } else {
        m_dc = PrintDevice::selected();
        m_cModel = prnGetName();
    }
    // Printing straight to paper needs a printer; the page device only records.
    if (m_dc && !m_lPreview && !m_dc->canPrint()) m_dc.reset();
    // Without a device every later call returns early, because each one checks m_dc; no rank is
    // taken either.
    if (!m_dc) {
        msgInfo(QStringLiteral("Impossibile trovare la stampante ") + m_cModel +
                QStringLiteral("."));
        return;
    }
    m_caps = m_dc->caps();
    m_rank = takeRank();
    resetPageGrid();
    if (!m_lPreview) {
        QPrinter* p = m_dc->printer();
        p->setDocName(m_cDocument);
        // Only the document name is set here; the printer job itself begins with the painter in
        // the first startPage.
        m_jobStarted = true;
    }
    if (widgetApp()) {
        m_hWnd = ui::ownerWindow();
        m_oDlg = std::make_unique<ProgressForm>(m_cDocument, [this] { cancel(); });
        m_oDlg->setPage(m_nPage);
        m_oDlg->show();
        // The owner stays disabled until closeWnd, so the user cannot act on it during the job.
        if (m_hWnd) m_hWnd->setEnabled(false);
    }
    // The row source's position is saved here and restored by end.
    if (RowSource* rs = currentRowSource()) m_nRec = rs->recNo();
}

TPrinter::~TPrinter() {
    try {
        end();
    } catch (const Abandoned&) {
        // Nothing left to abandon: the object is going away anyway.
    }
}

void TPrinter::closeWnd() {
    if (m_hWnd) m_hWnd->setEnabled(true);
    m_hWnd.clear();
    if (m_oDlg) {
        m_oDlg->finish();
        m_oDlg.reset();
    }
    if (widgetApp()) QCoreApplication::processEvents();
}

void TPrinter::end() {
    // Runs once: later calls, including the destructor's, return at once.
    if (!m_dc || m_ended) return;
    m_ended = true;
    closeWnd();
    m_out = nullptr;
    // The recording painter is released before the picture it paints on.
    m_recorder.reset();
    m_picture.reset();
    if (m_printPainter) {
        // Ending the printing painter finishes the job on the printer.
        m_printPainter->end();
        m_printPainter.reset();
    }
    m_dc.reset();
    // The recorded page files are deleted here, so any preview must be finished before end.
    for (const QString& file : std::as_const(m_aMeta)) QFile::remove(file);
    m_aMeta.clear();
    if (m_rank) giveBackRank(std::exchange(m_rank, 0));
    if (m_nRec) {
        if (RowSource* rs = currentRowSource()) rs->goTo(*m_nRec);
    }
}

void TPrinter::endPrint() {
    if (m_lPreview) {
        preview();
    } else {
        end();
    }
}

void TPrinter::preview() {
    closeWnd();
    // closeWnd runs first, so the progress form is gone even when nothing is shown.
    if (!m_dc || m_ended) return;
    // With no recorded pages there is nothing to preview, so the job just ends.
    if (m_aMeta.isEmpty()) {
        end();
        return;
    }
    TPreview::run(*this, m_lNoPrint);
}

// ---- 2. pages -----------------------------------------------------------------

void TPrinter::startPage() {
    if (!m_dc || m_lCancel || m_ended) return;
    if (m_oDlg) m_oDlg->setPage(m_nPage);
    // Lets the progress form's cancel button be handled; the flag is checked again right after.
    if (widgetApp()) QCoreApplication::processEvents();
    if (m_lCancel) return;
    // Alignment, position update and the current position start fresh on each page.
    m_align = 0;
    m_updatePos = false;
    m_pos = QPointF();
    if (m_lPreview) {
        // The name is added before drawing; endPage saves the picture under the last name in the
        // list.
        m_aMeta.append(pageFileName(m_nPage));
        m_picture = std::make_unique<QPicture>();
        m_recorder = std::make_unique<QPainter>(m_picture.get());
        m_recorder->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
        m_out = m_recorder.get();
    } else {
        QPrinter* p = m_dc->printer();
        // The first page begins the painter, which starts the printer job. Later pages ask the
        // printer for a new page.
        if (!m_printPainter) {
            m_printPainter = std::make_unique<QPainter>();
            if (!m_printPainter->begin(p)) {
                m_printPainter.reset();
                ErrorInfo e;
                e.genCode = gen::Print;
                e.description = "printer not ready";
                e.fileName = m_cModel.toStdString();
                e.operation = "StartPage";
                raiseError(e);
                return;
            }
        } else {
            p->newPage();
        }
        m_out = m_printPainter.get();
    }
}

void TPrinter::endPage() {
    if (!m_dc || m_ended) return;
    if (m_lPreview && m_recorder) {
        m_recorder->end();
        m_recorder.reset();
        m_out = nullptr;
        // The bounding rect is the full page in device units, so every saved page has the same
        // size.
        m_picture->setBoundingRect(QRect(0, 0, m_caps.horzRes, m_caps.vertRes));
        const QString file = m_aMeta.isEmpty() ? QString() : m_aMeta.last();
        bool saved = m_picture->save(file);
        m_picture.reset();
        if (!saved) {
            // errno is read at once, before the calls below can change it. The failed name is
            // removed from m_aMeta, so the list holds only saved pages.
            int err = errno;
            m_aMeta.removeLast();
            QFile::remove(file);
            ErrorInfo e;
            e.genCode = gen::Create;
            setOsError(e, err);
            e.fileName = file.toStdString();
            e.operation = "EndPage";
            raiseError(e);
        }
    } else if (!m_lPreview) {
        m_out = nullptr;
    }
    ++m_nPage;
    setProw(0);
}

// ---- 3. drawing -----------------------------------------------------------------

void TPrinter::drawText(double left, double top, const QString& text, const TFont& font,
                        const QColor& colour, int bkMode, const QRectF* clip) {
    // Draws one line of text with its top at top. m_justify is extra width spread evenly over the
    // blanks: 30 on "a b c" adds 15 to each of its 2 blanks. It is reset after each call, so it
    // applies to one text only. bkMode 2 first fills the text's box with m_bkColor.
    QFontMetricsF fm(font.qfont());
    QPainter& p = *m_out;
    p.save();
    if (clip) p.setClipRect(*clip);
    p.setFont(font.qfont());
    const double blankWidth = fm.horizontalAdvance(QLatin1Char(' '));
    const int blanks = m_justify > 0 ? int(text.count(QLatin1Char(' '))) : 0;
    const double extra = blanks > 0 ? m_justify / blanks : 0;
    const double width = fm.horizontalAdvance(text) + extra * blanks;
    if (bkMode == 2) p.fillRect(QRectF(left, top, width, fm.height()), m_bkColor);
    p.setPen(colour);
    const double baseline = top + fm.ascent();
    if (extra > 0) {
        // Justified: every blank widened by the same amount, word by word.
        double x = left;
        const QStringList words = text.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            if (!words[i].isEmpty()) p.drawText(QPointF(x, baseline), words[i]);
            // Each word advances by its own width, one blank and the extra. An empty word from two
            // blanks in a row still adds its blank.
            x += fm.horizontalAdvance(words[i]) + blankWidth + extra;
        }
    } else {
        p.drawText(QPointF(left, baseline), text);
    }
    p.restore();
    m_justify = 0;
}

void TPrinter::say(double row, double column, const PrintText& text, const TFont& font,
                   std::optional<double> width, const QColor& colour, int bkMode, int align) {
    if (!drawing()) return;
    const QString t = withoutParagraphEnds(text.text());
    const double w = getTextWidth(t, font);
    m_align = align;
    m_updatePos = false;
    if (!width) {
        // align 1 ends the text at column, 2 centres it on column, and any other value starts it
        // there.
        double left = align == 1 ? column - w : align == 2 ? column - w / 2 : column;
        drawText(left, row, t, font, colour, bkMode, nullptr);
        return;
    }
    // With a width, the text aligns inside the box from column to column + width. Example: column
    // 100, width 200, a text 50 wide and align 1 give left 250.
    double left = align == 1   ? column + *width - w
                  : align == 2 ? column + (*width - w) / 2
                               : column;
    // The clip lets the text overrun the box by a few units on each side and 1.5 font heights
    // downward, and cuts anything beyond.
    QRectF clip(QPointF(column - 3, row), QPointF(column + *width + 2, row + 1.5 * font.nHeight()));
    drawText(left, row, t, font, colour, bkMode, &clip);
}

void TPrinter::sayAtPos(const PrintText& text, const TFont& font, const QColor& colour,
                        int bkMode) {
    if (!drawing()) return;
    const QString t = withoutParagraphEnds(text.text());
    const double extra = m_justify > 0 && t.contains(QLatin1Char(' ')) ? m_justify : 0;
    const double w = getTextWidth(t, font) + extra;
    // Uses the alignment from setTextAlign or the last say. w includes the justification width, so
    // right-aligned and centred text stay in place.
    double left = m_align == 1 ? m_pos.x() - w : m_align == 2 ? m_pos.x() - w / 2 : m_pos.x();
    drawText(left, m_pos.y(), t, font, colour, bkMode, nullptr);
    // Only after setTextAlign with updatePos: the next sayAtPos then continues right after this
    // text.
    if (m_updatePos) m_pos.setX(left + w);
}

void TPrinter::cmSay(double row, double column, const PrintText& text, const TFont& font,
                     std::optional<double> width, const QColor& colour, int bkMode, int align) {
    if (!drawing()) return;
    auto [r, c] = cmtr2Pix(row, column);
    // The width uses the same horizontal scale as cmtr2Pix but no offset, because it is a length,
    // not a position.
    if (width) *width = *width * 10 * m_caps.horzRes / m_caps.horzSizeMm;
    say(r, c, text, font, width, colour, bkMode, align);
}

void TPrinter::sayImage(double row, double column, const QString& file, double width,
                        double height) {
    if (!drawing()) return;
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return;
    // Transparent parts print as white paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    m_out->save();
    m_out->setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched to width by height without keeping its proportions.
    m_out->drawImage(QRectF(column, row, width, height), flat);
    m_out->restore();
}

void TPrinter::setPos(double row, double column) {
    if (!drawing()) return;
    m_pos = QPointF(column, row);
}

void TPrinter::line(double top, double left, double bottom, double right, const TPen* pen) {
    if (!drawing()) return;
    m_out->save();
    m_out->setPen(pen ? pen->qpen() : QPen(Qt::black, 0));
    m_out->drawLine(QPointF(left, top), QPointF(right, bottom));
    m_out->restore();
    // The end point of the line becomes the current position for sayAtPos.
    m_pos = QPointF(right, bottom);
}

void TPrinter::box(double top, double left, double bottom, double right, const TPen* pen) {
    if (!drawing()) return;
    m_out->save();
    m_out->setPen(pen ? pen->qpen() : QPen(Qt::black, 0));
    m_out->setBrush(Qt::NoBrush);
    m_out->drawRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    m_out->restore();
}

void TPrinter::fillRect(double top, double left, double bottom, double right, const QColor& brush) {
    if (!drawing()) return;
    m_out->fillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), brush);
}

void TPrinter::back(double rows) {
    // One row is a sixty-sixth of vertRes: with vertRes 6600, back(2) moves up 200 units.
    setProw(setProw() - rows * m_caps.vertRes / 66.0);
}

void TPrinter::setTextAlign(int align, bool updatePos) {
    m_align = align;
    m_updatePos = updatePos;
}

QColor TPrinter::setBkColor(const QColor& colour) {
    return std::exchange(m_bkColor, colour);
}

void TPrinter::setJustification(double extraWidth) {
    m_justify = extraWidth;
}

// ---- 4. capabilities ------------------------------------------------------------

double TPrinter::getTextWidth(const PrintText& text, const TFont& font) const {
    return QFontMetricsF(font.qfont()).horizontalAdvance(text.text());
}

// Multiplies each value by 10 and by device units per size unit, then subtracts the offset.
// Example: vertRes 7016, vertSizeMm 297 and row 2 give 20 × 7016 / 297 ≈ 472.5, minus yOffset. A
// size of 0 or less gives (0, 0).
std::pair<double, double> TPrinter::cmtr2Pix(double row, double column) const {
    if (m_caps.vertSizeMm <= 0 || m_caps.horzSizeMm <= 0) return {0, 0};
    return {row * 10 * m_caps.vertRes / m_caps.vertSizeMm - m_caps.yOffset,
            column * 10 * m_caps.horzRes / m_caps.horzSizeMm - m_caps.xOffset};
}

}  // namespace drav::print
