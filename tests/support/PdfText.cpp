/*
 * Runs the pdftotext tool on the file, with "-" sending the text to standard output, and decodes
 * that output as UTF-8.
 */
#include "tests/support/PdfText.h"

#include <QProcess>
#include <QStringList>

namespace drav::test {

QString pdfText(const std::string& path, bool layout) {
    QProcess p;
    QStringList args{QString::fromStdString(path), "-"};
    if (layout) args.prepend("-layout");
    p.start("pdftotext", args);
    // A run longer than 30 seconds or a nonzero exit gives an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace drav::test
