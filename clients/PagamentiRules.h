// The rules of a courier's pay statement, callable without a window: the
// period, the runs of the courier in it, the figures and the amount of one
// listed run, the advances of the period, and the figures' printed lines.
// The statement screen (Pagamenti.cpp) binds them to its form and report.
//
// Codes are compared on all four characters, trailing blanks included, so
// the runs and advances of ABC never count for AB. The statement reads and
// never locks: what other stations save while it is open shows the next
// time it opens.
#pragma once

#include "data/access/Table.h"
#include "util/Date.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace drav::clients {

// ---- Period --------------------------------------------------------------------

// Both bounds inclusive; an empty date leaves its side open.
struct Period {
    Date dal, al;
    bool contains(Date d) const;
    // "dal" after "al": nothing can lie in it.
    bool isVoid() const;
};

// ---- One run -------------------------------------------------------------------

// What the statement needs of a run.
struct RunPay {
    int buoni = 0;
    std::string pony1, pony2;  // codes as stored, 4 characters
    double importo1 = 0, importo2 = 0;
    bool contanti = false;
    double impcont = 0;
};

// The fields of CORSE by position, looked up once for a table.
class RunPayReader {
public:
    explicit RunPayReader(const data::Table& corse);
    RunPay read() const;

private:
    const data::Table& m_table;
    int m_buoni, m_pony1, m_pony2, m_importo1, m_importo2, m_contanti, m_impcont;
};

// The run's amount in the list and in the print: per ticket for a run paid
// with tickets, once for a cash run, at the rates of the positions the
// courier holds.
double runAmount(const RunPay& run, std::string_view courierKey);

// ---- Figures -------------------------------------------------------------------

struct PayFigures {
    double buoni = 0;     // tickets, once per position the courier holds
    double totale = 0;    // tickets times rate, per position, cash runs included
    double acconti = 0;   // the advances of the period
    double saldo = 0;     // totale - acconti
    double contanti = 0;  // cash taken on cash runs, once per position
    double dovuto = 0;    // saldo - contanti

    // Adds one selected run.
    void add(const RunPay& run, std::string_view courierKey);
    // Sets the advances, then the balance and what is owed.
    void close(double advances);

    bool operator==(const PayFigures&) const = default;
};

// ---- Selection -----------------------------------------------------------------

// Narrows the CORSE table (the current slot, tag CORSE in control) to the
// numbered runs of the courier in the period, in date and number order,
// through a view, and goes to the first of them. With a start or an end
// date only the runs from that date or up to it are read (the scope of tag
// CORSE); with neither the table is read once in record order.
void selectRuns(data::Table& corse, std::string_view sigla, const Period& period);

// One pass over the selected runs (the view in control) for the run
// figures; the table is back on its record afterwards. The advances are
// left to the caller (PayFigures::close).
PayFigures runFigures(data::Table& corse, std::string_view sigla);

// The advances sum: IMPORTO of the courier's advances dated in the period,
// read from ACCONTI (opened and closed here; the caller's slot stays
// current) from the courier's first key on; 0 when he has none.
double advancesInPeriod(std::string_view sigla, const Period& period);

// The whole statement of the courier over the selected runs.
PayFigures statementFigures(data::Table& corse, std::string_view sigla, const Period& period);

// ---- Print ---------------------------------------------------------------------

// One line of figures under the report: a label at the start of a column
// and a value (right-aligned in its column when right is set).
struct FigureText {
    int column;  // 1-based column of the report
    QString text;
    bool right = false;
};
// The five lines after the runs: tickets and total, advances, balance,
// cash, and what is owed ("INCASSO:").
std::vector<std::vector<FigureText>> figureLines(const PayFigures& f);

}  // namespace drav::clients
