// The list print of a list screen: the records now listed (the table's
// controlling order, scope and search view), in list order, as a report with
// the standard head and one column per entry, previewed. The table is back
// on its record afterwards.
//
// A list screen describes its columns and calls printListed():
//   printListed(t, "Stampa tabulato pony", "STAMPA TABULATO PONY", 8,
//               {{"SIGLA", {field(t, "SIGLA")}, 6},
//                {"CITTA' E CAP", {field(t, "CITTA"), field(t, "CAP")}, 20},
//                {"IMPORTO", {field(t, "IMPORTO")}, 12, "@E 99,999.99", Align::Right}});
#pragma once

#include "print/TRLine.h"

#include <QString>

#include <string>
#include <vector>

namespace drav::data {
class Table;
}

namespace drav::print {

struct ListColumn {
    QString title;
    std::vector<ValueBlock> lines;  // one value per printed line of the item
    int width;                      // in characters
    std::string picture{};          // "": texts as they are, dates dd/mm/yy
    Align align = Align::Left;
    bool total = false;  // a running total under the column
};

// The value of a field of the table's current record, as a report reads it.
ValueBlock field(data::Table& table, const char* name);

void printListed(data::Table& table, const QString& document, const QString& head,
                 double fontPoints, const std::vector<ListColumn>& columns);

}  // namespace drav::print
