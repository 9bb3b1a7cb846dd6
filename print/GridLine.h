// A page laid out as lines of the 80-column print grid, kept as data so that
// the layout can be checked without printing and printed by one loop.
//
// A card print is a list of GridLines: printGridLines() starts a new line
// for each, prints `text` at the margin, `value` at `column` of the same row
// and then every further piece at its own column, each in its font:
//
//   std::vector<GridLine> lines;
//   lines.push_back({"STAMPA SCHEDA PONY", 37, today});          // title, date
//   lines.push_back({"SIGLA:", 20, sigla});                       // label, value
//   lines.push_back({"TOTALE:", 20, "12", false,
//                    {{50, "EURO", 0}, {70, amount, 2, true, 8}}});  // more pieces
//   printGridLines(lines, printer, {&arial, &courier, &bold});
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace drav::print {

class TFont;
class TPrinter;

// A further text of a line at a column of the grid.
struct GridPiece {
    double column = 0;
    QString text;
    int font = 0;        // the position in the fonts given to printGridLines
    bool right = false;  // ends at column + width instead of starting at column
    double width = 0;    // in columns; for a right-aligned piece

    bool operator==(const GridPiece&) const = default;
};

struct GridLine {
    QString text;                  // at the margin; "" for none
    std::optional<double> column;  // where value goes on the same row
    QString value;
    bool mono = false;              // the whole line in the second font (memo blocks)
    std::vector<GridPiece> more{};  // further pieces, in order

    bool operator==(const GridLine&) const = default;
};

// One new line per entry (an entry with nothing in it is an empty line).
// fonts[0] is the line's font, fonts[1] the one of mono lines; a piece
// names its own.
void printGridLines(const std::vector<GridLine>& lines, TPrinter& printer,
                    const std::vector<const TFont*>& fonts);
void printGridLines(const std::vector<GridLine>& lines, TPrinter& printer, const TFont& font,
                    const TFont& mono);

}  // namespace drav::print
