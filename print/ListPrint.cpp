/*
 * Builds the list print: field() turns a table field into a value block read at print time, and
 * printListed feeds the table's rows to a list report, one column per ListColumn, then activates
 * it.
 */
#include "print/ListPrint.h"

#include "data/access/Table.h"
#include "print/TReport.h"
#include "print/TableRowSource.h"

namespace drav::print {

ValueBlock field(data::Table& table, const char* name) {
    const int pos = table.needField(name);
    // The block keeps a reference to the table: each call reads the record current at that moment.
    auto read = [&table, pos] { return table.get(pos); };
    const data::FieldDef& def = table.fieldDef(pos);
    // N fields carry their length and decimals so the report can format the number; other types
    // are read as they are.
    if (def.type == 'N') return NumberFieldBlock{read, def.length, def.decimals};
    return read;
}

void printListed(data::Table& table, const QString& document, const QString& head,
                 double fontPoints, const std::vector<ListColumn>& columns) {
    TableRowSource rows(table);
    std::unique_ptr<TReport> report = listReport(document, head, fontPoints);
    report->setRowSource(&rows);
    for (const ListColumn& c : columns) {
        const QString title = c.title;
        std::vector<std::string> pictures;
        if (!c.picture.empty()) pictures.push_back(c.picture);
        report->addColumn({[title] { return title; }}, c.lines, pictures, c.width, c.total,
                          c.align);
    }
    report->activate();
}

}  // namespace drav::print
