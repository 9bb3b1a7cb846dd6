// The text of a PDF file the program wrote, as pdftotext reads it: with
// its columns laid out as on the page, or in reading order. Empty when the
// file cannot be read.
#pragma once

#include <QString>

#include <string>

namespace drav::test {

QString pdfText(const std::string& path, bool layout = true);

}  // namespace drav::test
