// The access helpers the screens share: the slot and lock guards, the seek
// in a named tag, the look-up and the delete by key, the search conditions
// and the record structs tied to the schema.
#include "data/access/KeyedAccess.h"
#include "data/access/LockRelease.h"
#include "data/access/RecordFields.h"
#include "data/access/SearchCondition.h"
#include "data/access/SlotSelection.h"
#include "tests/data/access_tags_fixture.h"
#include "tests/support/TempDir.h"

#include <array>
#include <stdexcept>

namespace drav::data::testaccess {
namespace {

// Tests the shared access helpers against schema tables in a temporary folder: the slot and lock
// guards, seekInTag, the look-ups, deleteWithin, SearchCondition and RecordFields. KitTest extends
// TagsTest and changes the working directory into that folder for each test. As a result, the
// helpers that open a table by name, such as lookUp and deleteWithin, work on the test's own
// files. The add helper appends to whichever table is current, so each test opens its table with
// openWithTags before adding records.
class KitTest : public TagsTest {
protected:
    void SetUp() override {
        TagsTest::SetUp();
        // dir comes from TagsTest, so the directory change has to follow the base set-up.
        m_chdir = std::make_unique<drav::test::ScopedChdir>(dir.path());
    }
    void TearDown() override {
        TagsTest::TearDown();
        // The base tear-down runs while the folder is still the working directory. The previous
        // directory is restored last.
        m_chdir.reset();
    }
    // Appends a record to the current table with the texts given by field.
    static uint32_t add(const std::vector<std::pair<const char*, Value>>& values) {
        // dbApp appends to the current table. The record is committed and unlocked before its
        // number is returned.
        dbApp();
        Table& t = current();
        for (const auto& [name, v] : values) t.put(name, v);
        t.commit();
        t.unlock();
        return t.recno();
    }

private:
    std::unique_ptr<drav::test::ScopedChdir> m_chdir;
};

TEST_F(KitTest, SlotSelectionComesBackOnEveryWayOut) {
    makeSchemaTable("CLIENTI");
    const int first = openWithTags("CLIENTI", "A").slot();
    const int second = openWithTags("CLIENTI", "B").slot();
    select(first);
    {
        // SlotSelection selects the given slot for its scope. When the scope ends, normally or by
        // an exception, it selects again the slot that was current when it was built.
        SlotSelection selected(second);
        EXPECT_EQ(currentSlot(), second);
    }
    EXPECT_EQ(currentSlot(), first);
    try {
        SlotSelection selected(second);
        throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(currentSlot(), first);
    {
        // Built with no slot, it only remembers the current one, so a select made inside the scope
        // is undone too.
        SlotSelection keep;
        select(second);
    }
    EXPECT_EQ(currentSlot(), first);
}

TEST_F(KitTest, LockReleaseAfterTheOperationOrOnlyOnError) {
    makeSchemaTable("CLIENTI");
    Table& t = openWithTags("CLIENTI");
    {
        dbLock(t, false);
        // By default LockRelease drops the file lock when it goes out of scope.
        LockRelease release(t);
    }
    EXPECT_FALSE(t.hasFileLock());
    {
        dbLock(t, false);
        // With OnError a normal end of scope keeps the lock. Only unwinding by the throw below
        // releases the lock still held from here.
        LockRelease guard(t, LockRelease::OnError);
    }
    EXPECT_TRUE(t.hasFileLock());  // the caller goes on holding it
    try {
        LockRelease guard(t, LockRelease::OnError);
        throw std::runtime_error("cut short");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(t.hasFileLock());
}

TEST_F(KitTest, SeekInTagKeepsTheOrderAndLookUpsKeepTheCaller) {
    makeSchemaTable("CLIENTI");
    Table& t = openWithTags("CLIENTI");
    const uint32_t bianchi = add({{"CLIENTE", Value(std::string("Bianchi"))},
                                  {"INDIRIZZO", Value(std::string("Via Po 2"))}});
    const uint32_t rossi = add({{"CLIENTE", Value(std::string("Rossi"))},
                                {"INDIRIZZO", Value(std::string("Via Roma 1"))}});
    // seekInTag searches the CLIENTI tag with a key in capitals, then puts back order 0 whether or
    // not it found a match. When found, the table is left on the match.
    t.setOrder(0);  // record order, as a screen may have it
    EXPECT_TRUE(seekInTag(t, "CLIENTI", Value(std::string("ROSSI"))));
    EXPECT_EQ(t.recno(), rossi);
    EXPECT_EQ(t.orderNumber(), 0);
    EXPECT_FALSE(seekInTag(t, "CLIENTI", Value(std::string("VERDI"))));
    EXPECT_EQ(t.orderNumber(), 0);

    t.goTo(bianchi);
    const int caller = currentSlot();
    // The look-up matches on the start of the key, so "ROS" reaches Rossi, and returns the field
    // padded to its width. A key that is not found gives the value padTo makes of an empty text.
    EXPECT_EQ(lookUpText("CLIENTI", "CLIENTI", Value(std::string("ROS")), "INDIRIZZO"),
              padTo("Via Roma 1", 35));
    EXPECT_EQ(lookUpText("CLIENTI", "CLIENTI", Value(std::string("VERDI")), "INDIRIZZO"),
              padTo("", 35));
    EXPECT_EQ(lookUp("CLIENTI", "CLIENTI", Value(std::string("BIANCHI")), "CLIENTE"),
              Value(padTo("Bianchi", 35)));
    // The look-ups leave the caller's slot and record as they were.
    EXPECT_EQ(currentSlot(), caller);
    EXPECT_EQ(t.recno(), bianchi);
    EXPECT_EQ(usedSlots().size(), 1u);  // the look-ups closed what they opened
}

TEST_F(KitTest, DeleteWithinTakesOnlyTheKeysRecords) {
    makeSchemaTable("ABBONAM");
    openWithTags("ABBONAM");
    for (const char* code : {"         1", "         2", "         1", "        12"})
        add({{"CLIENTE", Value(std::string(code))}, {"DATA", Value(Date::fromYmd(2026, 3, 5))}});
    const int caller = currentSlot();
    // deleteWithin returns the number of records deleted: the two whose code equals the key. The
    // record coded "        12" stays.
    EXPECT_EQ(deleteWithin("ABBONAM", "ABBONAM", Value(std::string("         1"))), 2);
    EXPECT_EQ(currentSlot(), caller);
    std::vector<std::string> left;
    Table& t = current();
    // Collects the trimmed codes of the records left, in the current order.
    for (t.goTop(); !t.eof(); t.skip()) left.push_back(trimBoth(t.text("CLIENTE")));
    EXPECT_EQ(left, (std::vector<std::string>{"2", "12"}));
    EXPECT_FALSE(t.hasFileLock());
}

TEST_F(KitTest, SearchConditionTerms) {
    makeSchemaTable("CORSE");
    openWithTags("CORSE");
    auto run = [](const char* cliente, const char* pony1, const char* pony2, Date data,
                  double numero) {
        return add({{"CLIENTE", Value(std::string(cliente))},
                    {"PONY1", Value(std::string(pony1))},
                    {"PONY2", Value(std::string(pony2))},
                    {"DATA", Value(data)},
                    {"NUMERO", Value(numero)}});
    };
    // Runs a and c are on 5 March and b on 6 March, numbered 1, 2 and 3.
    const Date d5 = Date::fromYmd(2026, 3, 5), d6 = Date::fromYmd(2026, 3, 6);
    const uint32_t a = run("Rossi Spa", "A1", "", d5, 1);
    const uint32_t b = run("rossini", "X", "BA", d6, 2);
    const uint32_t c = run("Bianchi", "ZZ", "A", d5, 3);

    struct Case {
        const char* what;
        std::function<void(SearchCondition&)> build;
        std::vector<uint32_t> kept;
    };
    // The cases show that equals compares over the whole padded width, so "rossi" matches neither
    // "Rossi Spa" nor "rossini", while "x" matches "X" because case is ignored. containsEither
    // tests each field by itself, never the two together.
    const std::vector<Case> cases = {
        {"containment ignores case and surrounding blanks",
         [](SearchCondition& s) { s.contains({"CLIENTE"}, "  ross "); },
         {a, b}},
        {"equality is over the whole width",
         [](SearchCondition& s) { s.equals("CLIENTE", "rossi"); },
         {}},
        {"equality with the stored text", [](SearchCondition& s) { s.equals("PONY1", "x"); }, {b}},
        {"either of two fields",
         [](SearchCondition& s) { s.containsEither("PONY1", "PONY2", "a"); },
         {a, b, c}},
        {"either never across the two",
         [](SearchCondition& s) { s.containsEither("PONY1", "PONY2", "XB"); },
         {}},
        {"joined fields, their trailing blanks included",
         [](SearchCondition& s) {
             // The fields are joined with their trailing blanks, so the search text has to carry
             // those blanks.
             s.contains({"PONY1", "PONY2"}, "X    BA");
         },
         {b}},
        {"a date",
         [](SearchCondition& s) { s.dateEquals("DATA", Date::fromYmd(2026, 3, 5)); },
         {a, c}},
        {"a number and a date, joined with AND",
         [](SearchCondition& s) {
             s.numberEquals("NUMERO", 3);
             s.dateEquals("DATA", Date::fromYmd(2026, 3, 5));
         },
         {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SearchCondition s;
        k.build(s);
        // condition() yields a predicate over the table's file. It is applied to each run after
        // goTo.
        std::optional<ViewCondition> cond = s.condition();
        ASSERT_TRUE(cond);
        Table& t = current();
        std::vector<uint32_t> kept;
        for (uint32_t r : {a, b, c}) {
            t.goTo(r);
            if ((*cond)(t.file())) kept.push_back(r);
        }
        EXPECT_EQ(kept, k.kept);
    }

    // Blank or empty texts, an empty date and a zero number add no term, so the search stays empty
    // and condition() gives no condition at all.
    SearchCondition none;
    none.contains({"CLIENTE"}, "   ");
    none.equals("PONY1", "");
    none.dateEquals("DATA", Date());
    none.numberEquals("NUMERO", 0);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(none.condition());
}

// Mirrors some ABBONAM fields for RecordFields. omaggio defaults to true, and blank() must still
// give false.
struct Book {
    std::string cliente;
    Date data;
    double residui = 0;
    bool omaggio = true;
    std::array<std::string, 2> nums;
};

// Built once and kept in a static. Each member is tied to an ABBONAM field, and the two array
// elements go to DALNUM and ALNUM. CLIENTE, passed with false, is left alone by write(), as the
// read-back below shows.
const RecordFields<Book>& bookFields() {
    using F = RecordFields<Book>::Field;
    static const RecordFields<Book> f(
        "ABBONAM", {F("CLIENTE", &Book::cliente, false), F("DATA", &Book::data),
                    F("RESIDUI", &Book::residui), F("OMAGGIO", &Book::omaggio),
                    F::element("DALNUM", &Book::nums, 0), F::element("ALNUM", &Book::nums, 1)});
    return f;
}

TEST_F(KitTest, RecordFieldsTakeTheWidthsFromTheSchema) {
    // blank() fills texts with blanks to the schema width (10 for CLIENTE, 6 for DALNUM), with an
    // empty date and false.
    const Book blank = bookFields().blank();
    EXPECT_EQ(blank.cliente, std::string(10, ' '));
    EXPECT_EQ(blank.nums[0], std::string(6, ' '));
    EXPECT_TRUE(blank.data.isEmpty());
    EXPECT_FALSE(blank.omaggio);
    EXPECT_EQ(blankText("CLIENTI", "NOTE"), "");  // a memo has no width
    // blankText accepts the table and field names in any letter case.
    EXPECT_EQ(blankText("clienti", "cap"), "     ");

    Book typed = blank;
    typed.nums[1] = "12";
    typed.cliente = "123456789012345";
    // pad() pads short texts and cuts long ones to the field width: the 15 digits keep their first
    // 10.
    bookFields().pad(typed);
    EXPECT_EQ(typed.nums[1], "12    ");
    EXPECT_EQ(typed.cliente, "1234567890");

    makeSchemaTable("ABBONAM");
    Table& t = openWithTags("ABBONAM");
    add({{"CLIENTE", Value(std::string("         7"))}});
    // The record is locked before write, then committed and unlocked.
    dbLock(t, true);
    typed.data = Date::fromYmd(2026, 3, 5);
    typed.residui = 20;
    typed.omaggio = true;
    bookFields().write(t, typed);
    t.commit();
    t.unlock();

    const Book read = bookFields().read(t);
    EXPECT_EQ(read.cliente, "         7");  // not written: a code is given once
    EXPECT_EQ(read.data, Date::fromYmd(2026, 3, 5));
    EXPECT_EQ(read.residui, 20);
    EXPECT_TRUE(read.omaggio);
    // DALNUM was written from the blank element, so it reads back as six blanks.
    EXPECT_EQ(read.nums[0], std::string(6, ' '));
    EXPECT_EQ(read.nums[1], "12    ");
}

}  // namespace
}  // namespace drav::data::testaccess
