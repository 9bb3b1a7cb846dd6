// The list of the runs board over its CORSE table: the thirteen columns
// with their markers, their widths and alignments, and the tooltip that
// explains the markers. The board adds what a click, a double click and
// the keys do.
#pragma once

#include "data/access/Table.h"
#include "ui/TDialog.h"
#include "ui/TWBrowse.h"

namespace drav::runs {

// The column of the delivered marker ("CN"): a click on it flips the mark.
constexpr int kDeliveredColumn = 10;

// Takes the place of the form's control 101 with the list of the table's
// runs in its controlling order. The markers NA and NC follow the clock at
// every repaint.
ui::TWBrowse* defineBoardList(ui::TDialog& form, data::Table& corse);

}  // namespace drav::runs
