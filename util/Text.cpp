// Text helpers (see Text.h).
#include "util/Text.h"

#include "util/NumFormat.h"

namespace drav {

// Changes bytes in place; only a to z change, and bytes above 127 stay as they are.
void upperAscii(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) text[i] = upperAscii(text[i]);
}

std::string upperAscii(std::string_view text) {
    std::string s(text);
    upperAscii(s.data(), s.size());
    return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

std::string trimRight(std::string_view text) {
    // Only spaces are removed; a text of nothing but spaces becomes empty.
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

QString trimRight(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
    return text.left(n);
}

std::string trimBoth(std::string_view text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    return trimRight(text.substr(begin));
}

std::string padTo(std::string_view text, size_t width) {
    // substr cuts and resize pads, so "AB" at width 4 becomes "AB  " and "ABCDE" at width 3
    // becomes "ABC".
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

QStringList wrapMemo(const QString& text, int width, int count) {
    QStringList out;
    QString normal = text;
    // CR LF is turned into LF before lone CRs, so it does not become two breaks.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normal.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Once count lines are filled, the remaining paragraphs are skipped.
        if (out.size() >= count) break;
        QString rest = paragraph;
        while (rest.size() > width && out.size() < count) {
            // The last blank that lets the line end within the width; a word
            // longer than the line is cut.
            const int cut = static_cast<int>(rest.lastIndexOf(QLatin1Char(' '), width));
            // No blank (-1), or only a leading one (0), leads to a hard cut at the width.
            if (cut <= 0) {
                out << rest.left(width);
                rest = rest.mid(width);
            } else {
                out << rest.left(cut);
                rest = rest.mid(cut + 1);
            }
        }
        // The remainder, at most width characters, becomes a line; an empty paragraph gives an
        // empty line.
        if (out.size() < count) out << rest;
    }
    while (out.size() < count) out << QString();
    for (QString& line : out) line = trimRight(line);
    return out.mid(0, count);
}

size_t at(std::string_view search, std::string_view target, size_t start) {
    if (search.empty()) return 0;
    // The 1-based start becomes an offset: at("b", "abcb", 3) searches from offset 2 and returns
    // 4.
    size_t from = start == 0 ? 0 : start - 1;
    // A start past the end gives 0 instead of searching.
    if (from >= target.size()) return 0;
    size_t pos = target.find(search, from);
    return pos == target.npos ? 0 : pos + 1;
}

size_t occurs(std::string_view search, std::string_view target) {
    if (search.empty()) return 0;
    size_t count = 0;
    // Restarting at pos + 1 rather than after the match is what counts overlapping matches.
    for (size_t pos = target.find(search); pos != target.npos; pos = target.find(search, pos + 1))
        ++count;
    return count;
}

std::string cValToChar(const Value& value) {
    switch (typeLetter(value)) {
        case 'C':
            return std::get<std::string>(value);
        case 'N':
            return numToText(std::get<double>(value));
        case 'D':
            return std::get<Date>(value).toText();
        case 'L':
            return std::get<bool>(value) ? ".T." : ".F.";
        default:
            return "NIL";
    }
}

std::string cValToChar(const std::vector<Value>& list) {
    constexpr size_t kMax = 1000;
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += "\r\n";
        out += cValToChar(list[i]);
        // Stops converting once the text passes the limit, so a long list is not turned into text
        // in full.
        if (out.size() > kMax) break;
    }
    if (out.size() > kMax) out = out.substr(0, kMax) + " ... }";
    return out;
}

namespace {

bool isBlank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

// A text as one or more literals joined by " + ": the runs without double
// quotes in double quotes, each run of double quotes in square brackets.
std::string quoteText(const std::string& text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool quotes = text[i] == '"';
        size_t j = i;
        while (j < text.size() && (text[j] == '"') == quotes) ++j;
        if (!out.empty()) out += " + ";
        // Appended piece by piece: a literal joined in front of a temporary
        // string makes GCC 12 warn of an overlap that cannot happen.
        out += quotes ? '[' : '"';
        out.append(text, i, j - i);
        out += quotes ? ']' : '"';
        i = j;
    }
    return out;
}

}  // namespace

std::string mkStr(const Value& value) {
    switch (typeLetter(value)) {
        case 'C': {
            const auto& text = std::get<std::string>(value);
            // A text of blanks gives the empty literal instead of quoted spaces.
            return isBlank(text) ? "\"\"" : quoteText(text);
        }
        case 'N': {
            double v = std::get<double>(value);
            // Zero gives the empty literal, like the empty text and the empty date.
            return v == 0 ? "\"\"" : numToText(v);
        }
        case 'D': {
            Date d = std::get<Date>(value);
            // Four-digit year: the literal reads back as the same date whatever
            // the two-digit year window.
            return d.isEmpty() ? "\"\"" : "CTOD(\"" + d.toText(DateFormat::FourDigitYear) + "\")";
        }
        case 'L':
            return std::get<bool>(value) ? ".T." : ".F.";
        default:
            return "\"\"";
    }
}

}  // namespace drav
