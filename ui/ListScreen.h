// The list screen of a register: a form built from its template with the
// browse list 101 over the screen's table, one or more columns, a title
// fixed or counting the records listed and the records in the table, and
// buttons that are enabled only while the list has a current record. It is
// also the screen's recovery point: an operation given up by the error
// handler while an action runs closes the form, and run() passes the error
// on to the screen function, whose ScopedTable closes the table on its way
// out.
//
// A register screen opens its table, builds one, adds its actions and runs,
// inside ListScreen::recoveryPoint(run):
//
//   data::ScopedTable pony("PONY");
//   data::ordAdd("PONY");
//   ui::ListScreen screen("PONY", *pony,
//                         {{"PONY", field(*pony, "NOMINATIVO"), 400},
//                          {"SIGLA", field(*pony, "SIGLA")}},
//                         {.countTitle = "Pony", .typedSearch = true});
//   screen.button(201, [&] { screen.close(); });
//   screen.button(203, [&] { scheda(*pony, false); }, ui::ListScreen::NeedsRecord);
//   screen.onOpen([&] { scheda(*pony, false); });      // double click, Enter
//   screen.onColumnClick(2, [&] { ... });              // a click on column 2
//   screen.onSpace([&] { toggleDelivered(*pony); });   // the space bar
//   screen.run();
//
// After every move of the list the buttons are enabled or disabled again;
// after every action the list is redrawn at the table's current record,
// the title counted again and the buttons enabled or disabled.
#pragma once

#include "ui/TDialog.h"
#include "ui/TWBrowse.h"

#include <QString>

#include <functional>
#include <vector>

namespace drav::data {
class Table;
}

namespace drav::ui {

struct ListColumnView {
    QString header;
    std::function<Value()> cell;  // the current record's value (a number: a bitmap)
    int width = 0;                // pixels; 0 for the last column: the rest
    Justify justify = Justify::Left;
    QString picture{};  // the widest text it holds ("00/00/00"): its least width
};

struct ListScreenArgs {
    // The title is countTitle + " - N di M"; empty: the fixed title (below,
    // else the template's caption) stays.
    QString countTitle{};
    QString title{};
    // Typed characters search the controlling tag by prefix (KEYSEARCH).
    bool typedSearch = true;
};

// The value of a field of the table's current record.
std::function<Value()> field(data::Table& table, const char* name);
// The date field of the current record as a list shows it (Date::listText).
std::function<Value()> dateField(data::Table& table, const char* name);

class ListScreen {
public:
    enum Enabling { Always, NeedsRecord };

    ListScreen(const QString& templateName, data::Table& table,
               const std::vector<ListColumnView>& columns, const ListScreenArgs& args = {});

    TDialog& form() { return m_form; }
    TWBrowse& list() { return *m_list; }
    data::Table& table() { return m_table; }

    // The button's action, run as every action of the screen (above).
    void button(int id, std::function<void()> action, Enabling enabling = Always);
    // Enabled while the condition holds (checked with the table on the
    // current record), and only while there is a current record.
    void button(int id, std::function<void()> action, Condition when);
    // Double click and Enter on the list.
    void onOpen(std::function<void()> action);
    // The buttons every register list starts with: 201 closes the screen,
    // 202 adds (edit(true)), 203 edits the current record (edit(false), also
    // on a double click and Enter), 204 deletes it.
    void registerButtons(const std::function<void(bool adding)>& edit,
                         std::function<void()> remove);
    // A click on a row within the column (1-based), after the row's record
    // has become current.
    void onColumnClick(int column, std::function<void()> action);
    // The space bar on the list.
    void onSpace(std::function<void()> action);
    // Any other typed character, instead of the typed search.
    void onKey(std::function<void(int key)> action);
    // Runs the action as the buttons' actions run (table selected, errors
    // closing the screen, list redrawn afterwards).
    void act(const std::function<void()>& action);

    bool hasRecord() const;
    // "Clienti - 12 di 40": the keys of the order in control (a search
    // view) and the keys of the table's main tag.
    QString title();
    // The title, the buttons' states and the list drawn again.
    void redraw();
    // Closes the screen: nothing is asked.
    void close() { m_form.end(2); }
    // Shows the form until it closes; rethrows an error that closed it.
    void run();

    // The recovery point of a screen function: runs it, and an operation
    // the error handler gave up (it has told the user) ends there, the
    // screen's owners having closed what it opened on the way out.
    static void recoveryPoint(const std::function<void()>& screen);

private:
    void refreshState();

    TDialog m_form;
    data::Table& m_table;
    ListScreenArgs m_args;
    TWBrowse* m_list = nullptr;
    std::function<void()> m_space;
    std::function<void(int)> m_key;
    bool m_abandoned = false;
};

}  // namespace drav::ui
