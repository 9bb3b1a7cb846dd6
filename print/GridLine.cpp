/*
 * Prints GridLine lists: each entry opens a printer line with its text at the margin, then its
 * value at its column and its further pieces in order, each piece in the font it names.
 */
#include "print/GridLine.h"

#include "print/PageGrid.h"
#include "print/TFont.h"
#include "print/TPrinter.h"

#include <algorithm>

namespace drav::print {

void printGridLines(const std::vector<GridLine>& lines, TPrinter& printer,
                    const std::vector<const TFont*>& fonts) {
    // A piece naming font 5 when three fonts are given prints in fonts[2]; a negative index gets
    // fonts[0].
    auto fontAt = [&fonts](int n) -> const TFont& {
        return *fonts.at(static_cast<size_t>(std::clamp(n, 0, int(fonts.size()) - 1)));
    };
    for (const GridLine& line : lines) {
        const TFont& f = fontAt(line.mono ? 1 : 0);
        // Even an empty text is printed with no column, so every entry opens a line of its own.
        if (line.text.isEmpty())
            printTxt({}, std::nullopt, printer, f);
        else
            printTxt({line.text}, std::nullopt, printer, f);
        // Column 0 would go on after the previous text: a value meant for
        // the margin is the line's text instead.
        if (line.column && !line.value.isEmpty()) printTxt({line.value}, *line.column, printer, f);
        for (const GridPiece& piece : line.more) {
            if (piece.text.isEmpty()) continue;
            TxtOptions options;
            // Only right-aligned pieces pass their width; a left piece starts at its column
            // whatever its width.
            if (piece.right) {
                options.right = true;
                options.width = piece.width;
            }
            printTxt({piece.text}, piece.column, printer, fontAt(piece.font), options);
        }
    }
}

void printGridLines(const std::vector<GridLine>& lines, TPrinter& printer, const TFont& font,
                    const TFont& mono) {
    printGridLines(lines, printer, {&font, &mono});
}

}  // namespace drav::print
