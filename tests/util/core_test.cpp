// Dates, the code page and the message rules that everything else builds on.
#include "tests/support/ScriptedPort.h"
#include "util/Cp1252.h"
#include "util/Date.h"
#include "util/Messages.h"

#include <gtest/gtest.h>

namespace drav {
namespace {

// Date::fromJulian(+60) reaching the first of March is a worked count: January's 31 days and
// February's 29 make 60. With 28 days in February the same sum would land one day later. dow
// numbers the week with Sunday as 1, so Thursday is 5. A blank Date answers 0 from dow and eight
// spaces from dtos.
TEST(Date, JulianDayAndFields) {
    Date d = Date::fromYmd(2000, 1, 1);
    EXPECT_EQ(d.julian(), 2451545);
    EXPECT_EQ(d.dtos(), "20000101");
    EXPECT_EQ(Date::fromJulian(2451545 + 60).dtos(), "20000301");  // 2000 is a leap year
    EXPECT_EQ(Date::fromYmd(2026, 3, 5).dow(), 5);                  // a Thursday
    // An impossible day yields a blank date rather than one rolled over into the next month.
    EXPECT_TRUE(Date::fromYmd(2023, 2, 29).isEmpty());
    EXPECT_EQ(Date().dow(), 0);
    EXPECT_EQ(Date().dtos(), "        ");
}

// The window reads two-digit years below 80 as 20xx and 80 upward as 19xx, as the cases 79 and 80
// show. A four-digit year is still accepted on input. A day past the month's end, like the 31st of
// April, gives a blank date.
TEST(Date, TextUsesTheTwoDigitYearWindow) {
    // The date format is process-wide: toText follows whichever format was set last, as the two
    // expectations at the end show.
    setDateFormat(DateFormat::TwoDigitYear);
    struct Case {
        const char* text;
        const char* dtos;
    } cases[] = {
        {"05/03/26", "20260305"}, {"05/03/85", "19850305"}, {"31/12/79", "20791231"},
        {"01/01/80", "19800101"}, {"  /  /  ", "        "}, {"31/04/26", "        "},
        {"05/03/2026", "20260305"},
    };
    for (const auto& c : cases) EXPECT_EQ(Date::fromText(c.text).dtos(), c.dtos) << c.text;
    EXPECT_EQ(Date::fromYmd(2026, 3, 5).toText(), "05/03/26");
    EXPECT_EQ(Date().toText(), "  /  /  ");
    setDateFormat(DateFormat::FourDigitYear);
    EXPECT_EQ(Date::fromYmd(2026, 3, 5).toText(), "05/03/2026");
}

// All 256 byte values must come back unchanged through QString and back. A character with no byte
// in the code page is written as "?".
TEST(Cp1252, RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);
    EXPECT_EQ(fromCp1252("Attivit\xE0"), QString::fromUtf8("Attività"));
    EXPECT_EQ(fromCp1252("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(toCp1252(QString::fromUtf8("ĉ")), "?");
}

// Only the six bytes of the first string change, each to the byte at the same position in the
// second. The other 250 byte values pass through, and the QString overload applies the same change
// to decoded text.
TEST(Cp1252, O2AMapsOnlyTheSixDosLetters) {
    EXPECT_EQ(o2a(std::string("\x85\x8A\x82\x8D\x95\x97")), "\xE0\xE8\xE9\xEC\xF2\xF9");
    std::string others;
    for (int b = 0; b < 256; ++b)
        if (b != 133 && b != 138 && b != 130 && b != 141 && b != 149 && b != 151)
            others.push_back(static_cast<char>(b));
    EXPECT_EQ(o2a(others), others);
    EXPECT_EQ(o2a(fromCp1252("Citt\x85")), QString::fromUtf8("Città"));
}

// Each ";" becomes "\r\n", so ";;" leaves an empty line between the two sentences. The scripted
// port returns the queued answer: for msgAsk, 1 reads as yes and 2 as no, while msgYesNoCancel
// hands the code back unchanged. Each of the three questions beeps once; the information box does
// not.
TEST(Messages, LineBreaksAndModes) {
    test::ScopedScriptedPort port;
    msgInfo("Spegnere tutti i terminali.;;Continuo l'operazione?");
    ASSERT_EQ(port.log().messages.size(), 1u);
    EXPECT_EQ(port.log().messages[0].text,
              "Spegnere tutti i terminali.\r\n\r\nContinuo l'operazione?");
    EXPECT_EQ(port.log().messages[0].title, "Attenzione");
    EXPECT_EQ(port.log().beeps, 0);

    port.answer(2);
    EXPECT_FALSE(msgAsk("Confermi?", 2));
    port.answer(1);
    EXPECT_TRUE(msgAsk("Confermi?", 6));
    port.answer(7);
    EXPECT_EQ(msgYesNoCancel("Salvo?"), 7);
    EXPECT_EQ(port.log().beeps, 3);
}

// A wait looks at the window events every few milliseconds instead of
// spinning: a third of a second is a few dozen looks, not a busy loop.
TEST(Messages, SysWaitDoesNotSpin) {
    // Counts the calls to processEvents instead of handling events; everything else is
    // ScriptedPort with a fresh log.
    struct CountingPort : test::ScriptedPort {
        CountingPort() : ScriptedPort(std::make_shared<Log>()) {}
        void processEvents() override { ++looks; }
        int looks = 0;
    };
    auto port = std::make_unique<CountingPort>();
    CountingPort& counting = *port;
    auto previous = setUserPort(std::move(port));
    // 0.3 seconds with at most 60 looks means at least 5 milliseconds between looks on average. At
    // least one look shows that events are checked at all.
    sysWait(0.3);
    EXPECT_GE(counting.looks, 1);
    EXPECT_LE(counting.looks, 60);
    // The port that was installed before the test is put back for the tests that follow.
    setUserPort(std::move(previous));
}

// One box at a time: waitMsg on an open box keeps its text, and waitUpdate changes the text or
// opens a box. A question closes the box. ScopedWaitMsg shows its text for its scope and restores
// the earlier text on exit; its text is given as UTF-8 bytes.
TEST(Messages, SingleWaitBox) {
    test::ScopedScriptedPort port;
    EXPECT_FALSE(curMsg());
    waitClose();  // nothing open: nothing happens
    EXPECT_EQ(port.log().waitCloses, 0);

    waitMsg("Uno");
    EXPECT_EQ(curMsg(), QString("Uno"));
    waitMsg("Due");  // a new text without update is ignored
    EXPECT_EQ(curMsg(), QString("Uno"));
    waitUpdate("Tre");
    EXPECT_EQ(curMsg(), QString("Tre"));

    msgAsk("Domanda?");  // a question closes the wait box for good
    EXPECT_FALSE(curMsg());
    EXPECT_FALSE(port.log().waitOpen);

    waitUpdate("Quattro");  // update with no box open opens one
    EXPECT_TRUE(port.log().waitOpen);
    {
        ScopedWaitMsg busy("Il sistema \xC3\xA8 momentaneamente occupato...");
        EXPECT_EQ(curMsg(), QString::fromUtf8("Il sistema è momentaneamente occupato..."));
    }
    EXPECT_EQ(curMsg(), QString("Quattro"));
    waitClose();
    EXPECT_FALSE(curMsg());
}

// In the print variant curMsg holds the page count as text. Two waitPage calls give "2", and a new
// popMsg starts again from zero, so one call gives "1".
TEST(Messages, PrintVariantCountsPages) {
    test::ScopedScriptedPort port;
    PopMsgArgs open;
    open.print = true;
    popMsg(open);
    waitPage();
    waitPage();
    EXPECT_EQ(curMsg(), QString("2"));
    waitClose();
    popMsg(open);
    waitPage();
    EXPECT_EQ(curMsg(), QString("1"));
    waitClose();
}

}  // namespace
}  // namespace drav
