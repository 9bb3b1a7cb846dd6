// Text helpers: search, display text of values, literals of search
// conditions, the first value that is set, and the DOS letter fix-up.
#include "util/Text.h"
#include "util/Cp1252.h"

#include <gtest/gtest.h>

#include <limits>

namespace drav {
namespace {

// at gives a 1-based position and 0 for no match. The start also counts from 1, with 0 acting like
// 1, so from 3 the "b" at 2 is skipped and the one at 4 is found. A start past the end, an empty
// search, or a search longer than the target gives 0.
TEST(Text, AtAndOccurs) {
    struct AtCase {
        const char* search;
        const char* target;
        size_t start;
        size_t expected;
    } ats[] = {
        {"b", "abcb", 0, 2}, {"b", "abcb", 1, 2}, {"b", "abcb", 3, 4},  {"b", "abcb", 5, 0},
        {"x", "abcb", 0, 0}, {"", "abcb", 0, 0},  {"cb", "abcb", 2, 3}, {"abcbx", "abcb", 0, 0},
    };
    for (const auto& c : ats)
        EXPECT_EQ(at(c.search, c.target, c.start), c.expected)
            << c.search << " in " << c.target << " from " << c.start;

    // Matches may share characters: "aa" starts at positions 1, 2 and 3 of "aaaa", giving 3. An
    // empty search counts nothing.
    EXPECT_EQ(occurs("aa", "aaaa"), 3u);  // overlapping matches count
    EXPECT_EQ(occurs("a", "banana"), 3u);
    EXPECT_EQ(occurs("ana", "banana"), 2u);
    EXPECT_EQ(occurs("x", "banana"), 0u);
    EXPECT_EQ(occurs("", "banana"), 0u);
}

// The same six bytes as in the code-page test, this time inside a sentence; every other byte of
// the sentence stays as it was.
TEST(Text, O2AFixesTheSixDosLetters) {
    EXPECT_EQ(o2a(std::string("Citt\x85 pi\x97 \x8A, caff\x82, cos\x8D, per\x95")),
              "Citt\xE0 pi\xF9 \xE8, caff\xE9, cos\xEC, per\xF2");
}

TEST(Text, DisplayTextOfValues) {
    setDateFormat(DateFormat::TwoDigitYear);
    struct Case {
        Value value;
        const char* expected;
    } cases[] = {
        {Value(std::string("Rossi  ")), "Rossi  "},
        {Value(12.5), "12.5"},
        {Value(3.0), "3"},
        {Value(-0.25), "-0.25"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(1234567890123.0), "1234567890123"},
        {Value(-0.0), "0"},
        {Value(std::numeric_limits<double>::infinity()), "*"},
        {Value(Date::fromYmd(2026, 3, 5)), "05/03/26"},
        {Value(Date()), "  /  /  "},
        {Value(true), ".T."},
        {Value(false), ".F."},
        {Value(), "NIL"},
    };
    for (const auto& c : cases) EXPECT_EQ(cValToChar(c.value), c.expected);
    setDateFormat(DateFormat::FourDigitYear);
    EXPECT_EQ(cValToChar(Value(Date::fromYmd(2026, 3, 5))), "05/03/2026");

    // An array shows its elements one per line, joined by "\r\n", with NIL written out for an
    // empty element.
    EXPECT_EQ(cValToChar(std::vector<Value>{Value(1.0), Value(std::string("a")), Value()}),
              "1\r\na\r\nNIL");
    // 300 elements of 8 characters joined by "\r\n" would make 300 × 10 − 2 = 2998 characters. The
    // text is cut at 1000 and " ... }" is added, giving 1006.
    std::vector<Value> big(300, Value(std::string("abcdefgh")));
    std::string shown = cValToChar(big);
    EXPECT_EQ(shown.size(), 1000u + 6);
    EXPECT_EQ(shown.substr(0, 10), "abcdefgh\r\n");
    EXPECT_EQ(shown.substr(1000), " ... }");
}

// mkStr writes a literal for a search condition: text goes in double quotes, each run of double
// quotes becomes one bracketed piece, and pieces are joined with " + ". Empty or blank text, zero,
// a blank date and NIL all give an empty quoted string. A date becomes CTOD of its text with a
// four-digit year.
TEST(Text, ConditionLiterals) {
    struct Case {
        Value value;
        const char* expected;
    } cases[] = {
        {Value(std::string("ROSSI")), "\"ROSSI\""},
        {Value(std::string("ROSSI \"IL\" BAR")), "\"ROSSI \" + [\"] + \"IL\" + [\"] + \" BAR\""},
        {Value(std::string("A\"\"B")), "\"A\" + [\"\"] + \"B\""},  // adjacent quotes merge
        {Value(std::string("\"BAR\"")), "[\"] + \"BAR\" + [\"]"},  // no empty piece at the ends
        {Value(std::string("\"")), "[\"]"},
        {Value(std::string("")), "\"\""},
        {Value(std::string("   ")), "\"\""},
        {Value(12.5), "12.5"},
        {Value(-3.0), "-3"},
        {Value(0.0), "\"\""},
        {Value(Date::fromYmd(2026, 3, 5)), "CTOD(\"05/03/2026\")"},
        {Value(Date::fromYmd(1975, 3, 5)), "CTOD(\"05/03/1975\")"},
        {Value(Date()), "\"\""},
        {Value(true), ".T."},
        {Value(), "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(mkStr(c.value), c.expected) << cValToChar(c.value);
}

// ifNil returns the first argument that is not NIL, converting a plain string to a Value. false
// counts as set. All-NIL arguments, or none at all, give NIL.
TEST(Text, FirstValueThatIsSet) {
    EXPECT_EQ(ifNil(Value(), Value(), Value(2.0), Value(3.0)), Value(2.0));
    EXPECT_EQ(ifNil(Value(), std::string("x")), Value(std::string("x")));
    EXPECT_EQ(ifNil(Value(false), Value(true)), Value(false));  // false is a value
    EXPECT_TRUE(isNil(ifNil(Value(), Value())));
    EXPECT_TRUE(isNil(ifNil()));
}

// trimBoth strips only spaces, so the tab stays. padTo cuts longer text to the width ("abcdef" to
// "abcd") and fills shorter text with spaces on the right. isBlank is true for empty and
// space-only text.
TEST(Text, BlanksTrimmedPaddedAndTested) {
    struct Case {
        const char* text;
        const char* both;
        const char* padded4;
        bool blank;
    };
    const Case cases[] = {
        {"", "", "    ", true},          {"   ", "", "    ", true},
        {" a b ", "a b", " a b", false}, {"abcdef", "abcdef", "abcd", false},
        {"\tx", "\tx", "\tx  ", false},  // only blanks count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimBoth(c.text), c.both);
        EXPECT_EQ(padTo(c.text, 4), c.padded4);
        EXPECT_EQ(isBlank(c.text), c.blank);
    }
}

// A "\r\n" always ends a line, and a word moves to the next line when it would pass the width. A
// word longer than the width is cut at it. Lines short of the count asked are filled with empty
// strings, and asking for zero lines gives an empty list.
TEST(Text, WrapMemoGivesExactlyTheLinesAsked) {
    EXPECT_EQ(wrapMemo(QStringLiteral("uno due\r\ntre"), 5, 4),
              (QStringList{"uno", "due", "tre", ""}));
    EXPECT_EQ(wrapMemo(QStringLiteral("abcdefgh"), 3, 2), (QStringList{"abc", "def"}));
    EXPECT_EQ(wrapMemo(QString(), 10, 0), QStringList());
}

}  // namespace
}  // namespace drav
