// Sections: the list; the lamps; the board.
#include "runs/RunsBoard.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "runs/Attualizza.h"
#include "runs/BoardList.h"
#include "runs/Future.h"
#include "runs/RunCard.h"
#include "runs/RunPrints.h"
#include "runs/RunRules.h"
#include "runs/RunSearch.h"
#include "runs/RunTemplates.h"
#include "runs/Sospesi.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "ui/TDialog.h"
#include "ui/TImage.h"
#include "ui/TTimer.h"
#include "ui/TWBrowse.h"
#include "util/Clock.h"
#include "util/Error.h"
#include "util/Messages.h"
#include "util/Text.h"

#include <QTimer>

#include <functional>

namespace drav::runs {
namespace {

constexpr int kLampInterval = 10000;  // milliseconds

class Board {
public:
    explicit Board(data::Table& corse);
    void run();

private:
    void defineList();
    void defineButtons();
    // Runs an action of the board with its table current; an error the
    // handler gives up closes the board.
    void act(const std::function<void()>& action, bool retitle = false);
    void redraw(bool retitle);
    QString title();
    void lamps();
    // The timer's check: it may come while another screen works over the
    // board (a card, the clients screen), whose table stays current.
    void tick();
    void delivered();
    void otherScreen(void (*screen)());

    data::Table& m_table;
    ui::TDialog m_form;
    ui::TWBrowse* m_list = nullptr;
    ui::TImage* m_unassigned = nullptr;
    ui::TImage* m_undelivered = nullptr;
    ui::TTimer* m_timer = nullptr;
    bool m_abandoned = false;
};

Board::Board(data::Table& corse) : m_table(corse), m_form(QString(), QStringLiteral("CORSE")) {
    defineList();
    defineButtons();
    m_unassigned = new ui::TImage(102, m_form, QStringLiteral("ASSEGNATA"),
                                  QStringLiteral("Presenti corse non assegnate"));
    m_undelivered = new ui::TImage(103, m_form, QStringLiteral("CONSEGNATA"),
                                   QStringLiteral("Presenti corse non consegnate"));
    // Stopped while it checks, so that two checks never overlap.
    m_timer = new ui::TTimer(m_form, kLampInterval, [this] { tick(); });
}

// ---- The list -------------------------------------------------------------------------

void Board::defineList() {
    m_list = defineBoardList(m_form, m_table);
    m_list->bLDblClick = [this](int, int colPx, int, ui::TWBrowse& list) {
        if (list.nAtCol(colPx) == kDeliveredColumn) return;
        act([this] { scheda(m_table, false); });
    };
    m_list->bLClicked = [this](ui::TWBrowse&, int, int, int, int, int col) {
        if (col == kDeliveredColumn) act([this] { delivered(); });
    };
    m_list->bKeyChar = [this](int key, ui::TWBrowse&) {
        if (key == ' ') act([this] { delivered(); });
    };
}

void Board::delivered() {
    const std::optional<bool> now = flipDelivered(m_table);
    if (!now) return;
    m_list->refresh();
    if (*now) fax(readRun(m_table));
    m_timer->run();
}

// ---- The lamps --------------------------------------------------------------------

void Board::tick() {
    const int previous = data::currentSlot();
    try {
        lamps();
    } catch (const Abandoned&) {
        // The handler has told the user: the board ends here.
        m_abandoned = true;
        m_form.end(2);
    }
    data::select(previous);
}

void Board::lamps() {
    const Lamps l = allarmi(Date::today(), Clock::minutesOfDay());
    m_unassigned->setBitmap(l.nonAssegnate ? QStringLiteral("NONASSEGNATA")
                                           : QStringLiteral("ASSEGNATA"));
    m_undelivered->setBitmap(l.nonConsegnate ? QStringLiteral("NONCONSEGNATA")
                                             : QStringLiteral("CONSEGNATA"));
    m_list->refresh();
}

// ---- The board ----------------------------------------------------------------------

void Board::defineButtons() {
    ui::Condition hasRun = [this] { return !m_table.eof(); };
    auto button = [this](int id, std::function<void()> action, bool retitle = false,
                         ui::Condition when = {}) {
        new ui::TButton(id, [this, action = std::move(action), retitle] { act(action, retitle); },
                        m_form, {.when = std::move(when)});
    };
    button(201, [this] { m_form.end(2); });
    button(
        202, [this] { scheda(m_table, true); }, true);
    button(
        203, [this] { scheda(m_table, false); }, false, hasRun);
    button(
        204,
        [this] {
            if (m_table.eof() || !msgAsk(QStringLiteral("Confermi la cancellazione?"), 2)) return;
            deleteRun(m_table);
        },
        true, hasRun);
    button(
        205, [this] { ricerca(m_table); }, true);
    button(
        206, [this] { stampa1(m_table); }, false, hasRun);
    button(207, [this] { otherScreen(future); });
    button(208, [this] { otherScreen(sospesi); });
}

void Board::otherScreen(void (*screen)()) {
    m_form.hide();
    struct ShowAgain {
        ui::TDialog& form;
        ~ShowAgain() { form.show(); }
    } showAgain{m_form};
    screen();
}

void Board::act(const std::function<void()>& action, bool retitle) {
    data::select(m_table.slot());
    try {
        action();
    } catch (const Abandoned&) {
        // The handler has told the user: the board ends here.
        m_abandoned = true;
        m_timer->deActivate();
        m_form.end(2);
        return;
    }
    redraw(retitle);
}

void Board::redraw(bool retitle) {
    data::select(m_table.slot());
    if (retitle) m_form.setWindowTitle(title());
    m_list->stabilize();
    m_form.evalWhens();
}

QString Board::title() {
    // Each count walks the leaves of its tag: without a search the list's
    // order is tag CORSE itself, counted once.
    const uint64_t total = m_table.totRec(true);
    const uint64_t listed = m_table.orderNumber() == 1 ? total : m_table.keyCount();
    return QStringLiteral("Corse - %1 di %2").arg(listed).arg(total);
}

void Board::run() {
    m_form.activate({.valid = [this] { return ui::valid(m_form, false); },
                     .init =
                         [this] {
                             m_form.setWindowTitle(title());
                             // Once the list is up: the lamps, then every 10 seconds.
                             m_timer->activate();
                             QTimer::singleShot(0, &m_form, [this] { m_timer->run(); });
                         }});
    m_timer->deActivate();
    if (m_abandoned) throw Abandoned("runs board closed by an error");
}

void runBoard() {
    registerRunTemplates();
    data::ScopedTable corse("CORSE");
    for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
    data::ordSetFocus("CORSE");
    data::Table& t = *corse;
    // The first run of today, else the last run of the list.
    if (!t.seek(Value(Date::today().dtos()))) t.goBottom();
    attualizza();
    data::select(t.slot());
    Board board(t);
    board.run();
}

}  // namespace

void corse() {
    try {
        runBoard();
    } catch (const Abandoned&) {
        // The handler has told the user; the table is closed and the
        // caller's slot selected again by the screen's owners.
    }
}

}  // namespace drav::runs
