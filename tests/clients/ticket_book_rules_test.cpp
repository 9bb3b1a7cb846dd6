// A client's ticket books without a window: the card's rules, the save that
// files a book under the client's code and invoices it unless it is a gift,
// and the gift flag.
#include "tests/clients/ClientsFixture.h"

#include "clients/SoldBookInvoice.h"
#include "clients/TicketBookRules.h"
#include "data/access/ScopedTable.h"
#include "util/Cp1252.h"

namespace drav::clients::test {
namespace {

// Tests the ticket book card checks, the list cells and texts, and saveTicketBook and toggleGift
// against an ABBONAM table limited to one client's code. For its whole life the fixture installs a
// sold-book invoice hook. Each time it is called, the hook finds the ABBONAM alias, appends the
// book it stands on to invoiced, and checks that the book holds no record lock and no file lock.
// The size of invoiced therefore counts the invoices the saves triggered, and its entries show
// which book each one was for.
class TicketBookRules : public ClientsTest {
protected:
    TicketBookRules() {
        // What the invoice would find: the book just written, unlocked.
        setSoldBookInvoice([this] {
            data::Table* abbonam = data::findAlias("ABBONAM");
            ASSERT_NE(abbonam, nullptr);
            invoiced.push_back(readTicketBook(*abbonam));
            EXPECT_FALSE(abbonam->hasRecordLock());
            EXPECT_FALSE(abbonam->hasFileLock());
        });
    }
    // Clears the hook, because its lambda captures this fixture.
    ~TicketBookRules() override { setSoldBookInvoice({}); }

    // ABBONAM open as the screen opens it, limited to the client's books.
    data::Table& openBooks(const std::string& codice) {
        data::Table& t = data::dbOpen(true, "ABBONAM");
        data::ordAdd("ABBONAM");
        // The scope runs from the code to that same code, so the table shows only that client's
        // books, which keyCount then counts.
        data::dbSetScope(Value(codice), Value(codice));
        t.goTop();
        return t;
    }

    static TicketBook book(int tagliandi, int residui, bool omaggio = false) {
        // Every book is dated 4 May 2026. The size, the tickets left and the gift flag come from
        // the arguments, and the serial numbers stay as newTicketBook leaves them.
        TicketBook b = newTicketBook(Date::fromYmd(2026, 5, 4));
        b.tagliandi = tagliandi;
        b.residui = residui;
        b.omaggio = omaggio;
        return b;
    }

    // The books the invoice hook was called for, in call order.
    std::vector<TicketBook> invoiced;
};

TEST_F(TicketBookRules, CardRules) {
    // Starts from a valid full book of 10 and applies one change, so each case breaks at most one
    // rule.
    auto with = [](auto change) {
        TicketBook b = book(10, 10);
        change(b);
        return b;
    };
    // The serial checks cross over: a first number without a last one fails bookLastSerialValid,
    // and a last without a first fails bookFirstSerialValid. Both blank or both given pass. The
    // tickets left may be fewer than the size but not more.
    const struct {
        const char* what;
        TicketBook b;
        bool date, size, first, last, left;
    } cases[] = {
        {"a full book", book(10, 10), true, true, true, true, true},
        {"no date", with([](TicketBook& b) { b.data = Date(); }), false, true, true, true, true},
        {"no tickets", book(0, 0), true, false, true, true, true},
        {"both serial numbers", with([](TicketBook& b) {
             b.dalnum = "A001  ";
             b.alnum = "A010  ";
         }),
         true, true, true, true, true},
        {"only the first serial number", with([](TicketBook& b) { b.dalnum = "A001  "; }), true,
         true, true, false, true},
        {"only the last serial number", with([](TicketBook& b) { b.alnum = "A010  "; }), true, true,
         false, true, true},
        {"fewer left than the size", book(10, 4), true, true, true, true, true},
        {"more left than the size", book(10, 11), true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bookDateValid(c.b), c.date);
        EXPECT_EQ(bookSizeValid(c.b), c.size);
        EXPECT_EQ(bookFirstSerialValid(c.b), c.first);
        EXPECT_EQ(bookLastSerialValid(c.b), c.last);
        EXPECT_EQ(bookLeftValid(c.b), c.left);
    }
    const TicketBook fresh = newTicketBook(Date::fromYmd(2026, 5, 4));
    EXPECT_EQ(fresh.data, Date::fromYmd(2026, 5, 4));
    EXPECT_EQ(fresh.tagliandi, 0);
    EXPECT_EQ(fresh.residui, 0);
    EXPECT_FALSE(fresh.omaggio);
    EXPECT_EQ(fresh.dalnum, "      ");
}

// A paid book is invoiced once it is saved; a gift, an edit and a gift
// toggle never are.
TEST_F(TicketBookRules, SavesInvoiceOnlyNewPaidBooks) {
    openClienti();
    add(card("Rossi"));
    const std::string codice = "         1";
    data::Table& t = openBooks(codice);

    // A new paid book calls the hook once, with the book already filed under the client's code and
    // holding its 20 tickets.
    EXPECT_EQ(saveTicketBook(t, book(20, 20), codice, std::nullopt), BookSave::Saved);
    ASSERT_EQ(invoiced.size(), 1u);
    EXPECT_EQ(invoiced[0].cliente, codice);
    EXPECT_EQ(invoiced[0].tagliandi, 20);
    const uint32_t paid = t.recno();

    // A gift book is saved without a call, so invoiced stays at one.
    EXPECT_EQ(saveTicketBook(t, book(5, 5, true), codice, std::nullopt), BookSave::Saved);
    EXPECT_EQ(invoiced.size(), 1u);
    const uint32_t gift = t.recno();

    t.goTo(paid);
    TicketBook edited = readTicketBook(t);
    edited.residui = 7;
    edited.dalnum = "B1    ";
    edited.alnum = "B20   ";
    // Saving with paid as the editing number rewrites that record in place and stays on it, and
    // triggers no invoice.
    EXPECT_EQ(saveTicketBook(t, edited, codice, paid), BookSave::Saved);
    EXPECT_EQ(t.recno(), paid);
    EXPECT_EQ(readTicketBook(t), edited);

    t.goTo(gift);
    // Each toggleGift flips OMAGGIO of the current record, so two flips bring the gift back, and
    // no record lock is left.
    toggleGift(t);
    EXPECT_FALSE(t.logical("OMAGGIO"));
    toggleGift(t);
    EXPECT_TRUE(t.logical("OMAGGIO"));
    EXPECT_FALSE(t.hasRecordLock());
    EXPECT_EQ(invoiced.size(), 1u);
    // Still two books for the client, and not one message was shown.
    EXPECT_EQ(t.keyCount(), 2u);
    EXPECT_TRUE(messages().empty());
}

// Books of one day may repeat; a book another station deleted while its
// card was open comes back with the save; a toggle at the end of the list
// does nothing.
TEST_F(TicketBookRules, SameDayBooksAndRestoredBooks) {
    openClienti();
    add(card("Verdi"));
    const std::string codice = "         1";
    data::Table& t = openBooks(codice);
    ASSERT_EQ(saveTicketBook(t, book(10, 10, true), codice, std::nullopt), BookSave::Saved);
    // Two identical gift books of the same day are both accepted.
    ASSERT_EQ(saveTicketBook(t, book(10, 10, true), codice, std::nullopt), BookSave::Saved);
    const uint32_t second = t.recno();
    EXPECT_EQ(t.keyCount(), 2u);

    data::dbDel();
    EXPECT_EQ(t.keyCount(), 1u);
    TicketBook again = book(10, 3, true);
    // With the second book deleted, the scoped count is 1. Saving with second as the editing
    // number brings that record back instead of adding a third.
    EXPECT_EQ(saveTicketBook(t, again, codice, second), BookSave::Saved);
    EXPECT_FALSE(t.deleted());
    EXPECT_EQ(t.keyCount(), 2u);

    t.goBottom();
    // Skipping past the last book leaves the table at eof, where toggleGift changes nothing.
    t.skip();
    ASSERT_TRUE(t.eof());
    toggleGift(t);
    EXPECT_EQ(t.keyCount(), 2u);
}

TEST_F(TicketBookRules, ListCells) {
    // The cells are the date as dd/mm/yy, the size and the tickets left as numbers (trimmed here
    // before comparing), and the serial numbers as stored, blanks included.
    TicketBook b = book(120, 7);
    b.dalnum = "A001  ";
    b.alnum = "A120  ";
    const std::vector<std::string> cells = ticketBookCells(b);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], "04/05/26");
    EXPECT_EQ(trimBoth(cells[1]), "120");
    EXPECT_EQ(cells[2], "A001  ");
    EXPECT_EQ(cells[3], "A120  ");
    EXPECT_EQ(trimBoth(cells[4]), "7");
    // An empty date gives eight blanks, and zero tickets left still prints as 0.
    b.data = Date();
    b.residui = 0;
    EXPECT_EQ(ticketBookCells(b)[0], "        ");
    EXPECT_EQ(trimBoth(ticketBookCells(b)[4]), "0");
}

TEST_F(TicketBookRules, Texts) {
    // The name is trimmed on both sides. The print head is in capitals, accented letters included.
    EXPECT_EQ(ticketBooksTitle(cp("  Caffè Rossi                       ")),
              QStringLiteral("Abbonamenti di Caffè Rossi"));
    EXPECT_EQ(ticketBooksDocument(cp("Caffè Rossi   ")),
              QStringLiteral("Stampa abbonamenti di Caffè Rossi"));
    EXPECT_EQ(ticketBooksHead(cp("Caffè Rossi   ")),
              QStringLiteral("STAMPA ABBONAMENTI DI CAFFÈ ROSSI"));
}

}  // namespace
}  // namespace drav::clients::test
