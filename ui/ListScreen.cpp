/*
 * Builds a register's list screen over one table. The constructor makes the table current, turns
 * the columns into the browse's line function and routes typed keys. Button, double-click,
 * column-click and space actions all run through act(). act() selects the table, runs the action,
 * and closes the form when the action is abandoned, or else redraws the list. run() shows the form
 * and rethrows once an abandoned action has closed it.
 */
#include "ui/ListScreen.h"

#include "data/access/KeySearch.h"
#include "data/access/Slots.h"
#include "data/access/Table.h"
#include "ui/FormHelpers.h"
#include "ui/TButton.h"
#include "util/Error.h"
#include "util/ListDate.h"

namespace drav::ui {

std::function<Value()> field(data::Table& table, const char* name) {
    // The field position is resolved once, when the function is built; each call reads the table's
    // current record, so the table must outlive the function.
    const int pos = table.needField(name);
    return [&table, pos] { return table.get(pos); };
}

std::function<Value()> dateField(data::Table& table, const char* name) {
    const int pos = table.needField(name);
    return [&table, pos] { return Value(listDateText(table.date(pos))); };
}

ListScreen::ListScreen(const QString& templateName, data::Table& table,
                       const std::vector<ListColumnView>& columns, const ListScreenArgs& args)
    : m_form(args.title, templateName), m_table(table), m_args(args) {
    data::select(table.slot());
    std::vector<std::function<Value()>> cells;
    TWBrowseArgs browse{.alias = table.alias()};
    for (const ListColumnView& c : columns) {
        cells.push_back(c.cell);
        browse.headers << c.header;
        browse.sizes.push_back(c.width);
        browse.pictures << c.picture;
    }
    // The cell functions are copied in; each call yields one value per column, in column order.
    browse.line = [cells] {
        std::vector<Value> line;
        line.reserve(cells.size());
        for (const auto& cell : cells) line.push_back(cell());
        return line;
    };
    // Every move of the list: the buttons follow the record (the counts of
    // the title change only with the actions, which count them again).
    browse.change = [this](TWBrowse&) { m_form.evalWhens(); };
    m_list = TWBrowse::reDefine(101, m_form, std::move(browse));
    // Justification is added after reDefine, one entry per column in the same order.
    for (const ListColumnView& c : columns) m_list->aJustify.push_back(c.justify);
    m_list->bKeyChar = [this](int key, TWBrowse& list) {
        // Space goes to the onSpace action through act; every other key, and space when no onSpace
        // action exists, goes to onKey directly without act's selection or redraw; only without
        // onKey does the typed search run.
        if (key == ' ' && m_space) {
            act(m_space);
        } else if (m_key) {
            m_key(key);
        } else if (m_args.typedSearch) {
            data::keySearch(&list, key);
        }
    };
}

bool ListScreen::hasRecord() const {
    // At end of file there is no current record, for example in an empty table, and record-bound
    // buttons are disabled.
    return !m_table.eof();
}

QString ListScreen::title() {
    // With countTitle "Pony", 12 keys in the active order and 40 in the table, this gives "Pony -
    // 12 di 40".
    return QStringLiteral("%1 - %2 di %3")
        .arg(m_args.countTitle)
        .arg(m_table.keyCount())
        .arg(m_table.totRec(true));
}

void ListScreen::button(int id, std::function<void()> action, Enabling enabling) {
    Condition when;
    if (enabling == NeedsRecord) when = [this] { return hasRecord(); };
    new TButton(id, [this, action = std::move(action)] { act(action); }, m_form,
                {.when = std::move(when)});
}

void ListScreen::button(int id, std::function<void()> action, Condition when) {
    new TButton(id, [this, action = std::move(action)] { act(action); }, m_form,
                {.when = [this, when = std::move(when)] { return hasRecord() && when(); }});
}

void ListScreen::registerButtons(const std::function<void(bool adding)>& edit,
                                 std::function<void()> remove) {
    button(201, [this] { close(); });
    button(202, [edit] { edit(true); });
    button(
        203, [edit] { edit(false); }, NeedsRecord);
    button(204, std::move(remove), NeedsRecord);
    // Double click and Enter edit the current record, as 203 does; a later onOpen replaces this.
    onOpen([edit] { edit(false); });
}

void ListScreen::onOpen(std::function<void()> action) {
    m_list->bLDblClick = [this, action = std::move(action)](int, int, int, TWBrowse&) {
        act(action);
    };
}

void ListScreen::onColumnClick(int column, std::function<void()> action) {
    // The earlier click handler runs first, so several columns can each carry their own action.
    BrowseClick before = std::move(m_list->bLClicked);
    m_list->bLClicked = [this, column, before, action = std::move(action)](
                            TWBrowse& list, int y, int x, int flags, int row, int col) {
        if (before) before(list, y, x, flags, row, col);
        if (col == column) act(action);
    };
}

void ListScreen::onSpace(std::function<void()> action) {
    m_space = std::move(action);
}

void ListScreen::onKey(std::function<void(int)> action) {
    m_key = std::move(action);
}

void ListScreen::act(const std::function<void()>& action) {
    // The access operations act on the current table: the screen's own.
    data::select(m_table.slot());
    try {
        action();
    } catch (const Abandoned&) {
        // The handler has told the user: the screen ends here.
        m_abandoned = true;
        close();
        return;
    }
    redraw();
}

void ListScreen::refreshState() {
    if (!m_args.countTitle.isEmpty()) m_form.setWindowTitle(title());
    m_form.evalWhens();
}

void ListScreen::redraw() {
    data::select(m_table.slot());
    m_list->stabilize();
    refreshState();
}

void ListScreen::run() {
    m_form.activate(
        {.valid = [this] { return valid(m_form, false); }, .init = [this] { refreshState(); }});
    // The original error was caught in act; a new Abandoned carries the closing out to
    // recoveryPoint.
    if (m_abandoned) throw Abandoned("list screen closed by an error");
}

void ListScreen::recoveryPoint(const std::function<void()>& screen) {
    try {
        // Only Abandoned stops here; any other exception passes on.
        screen();
    } catch (const Abandoned&) {
        // The handler has told the user.
    }
}

}  // namespace drav::ui
