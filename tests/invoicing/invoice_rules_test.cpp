// The invoice rules without a window: numbering across years and after a
// delete, the date order of the register, totals with an exempt line, due
// dates, the save of a card, the paid mark, the delete rule and the search
// conditions.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"

#include <cstdio>

namespace drav::invoicing::test {
namespace {

using clients::padTo;
using clients::trimRight;

// ---- Numbering -----------------------------------------------------------------

TEST_F(InvoicingTest, FirstInvoiceTakesTheConfiguredNumberThenEachYearStartsAtOne) {
    // The first argument is the VAT rate, as the rate test shows, and the second is the first
    // number. Here 2024 starts at 120 and 121, and 2025 restarts at 1.
    writeConfig(20, 120);
    add(card("ROSSI", ymd(2024, 3, 1)));
    add(card("ROSSI", ymd(2024, 5, 1)));
    add(card("ROSSI", ymd(2025, 1, 2)));
    add(card("ROSSI", ymd(2025, 1, 2)));
    EXPECT_EQ(numbers(), (std::vector<int>{120, 121, 1, 2}));
}

// After the second invoice is deleted, the next one takes number 2 again, so the list is {1, 2}.
TEST_F(InvoicingTest, DeletingTheLastInvoiceGivesItsNumberAgain) {
    add(card("ROSSI", ymd(2024, 3, 1)));
    add(card("ROSSI", ymd(2024, 3, 2)));
    data::Table& t = *data::findAlias("FATTURE");
    t.goBottom();
    data::dbDel();
    add(card("ROSSI", ymd(2024, 3, 3)));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
}

// With no invoice left, the configured 7 applies again instead of 1.
TEST_F(InvoicingTest, OnlyInvoiceAfterEveryOtherWasDeletedTakesTheConfiguredNumberAgain) {
    writeConfig(20, 7);
    add(card("ROSSI", ymd(2024, 3, 1)));
    data::Table& t = *data::findAlias("FATTURE");
    t.goBottom();
    data::dbDel();
    add(card("ROSSI", ymd(2024, 3, 3)));
    EXPECT_EQ(numbers(), (std::vector<int>{7}));
}

TEST_F(InvoicingTest, WithoutAReadableConfigurationTheFirstNumberIsOneAndTotalsAreZero) {
    // Without the configuration file, numbering starts at 1, and the 2 × 10 line still totals 0.
    std::remove("DRAV.CFG");
    add(card("ROSSI", ymd(2024, 3, 1), {{2, "Consegne", 10}}));
    EXPECT_EQ(numbers(), (std::vector<int>{1}));
    EXPECT_EQ(totale(readInvoice(*data::findAlias("FATTURE"))), 0);
}

TEST_F(InvoicingTest, NumberingPassesOverARecordLeftBlankByASaveCutShort) {
    add(card("ROSSI", ymd(2024, 3, 1)));
    data::Table& t = *data::findAlias("FATTURE");
    {
        // What a station that died between the append and the write leaves.
        data::select(t.slot());
        // Appended, committed and unlocked without writing fields, the record stays blank. It
        // shows as number 0 in the list.
        data::dbApp();
        t.commit();
        t.unlock();
    }
    // The next invoice takes 2: the blank record's 0 does not reset the count.
    add(card("ROSSI", ymd(2024, 3, 2)));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 0, 2}));
    t.goTo(2);
    // Positioned on the blank record, a date before the dated invoices around it is still refused.
    EXPECT_FALSE(data2(t, ymd(2024, 2, 28), std::nullopt)) << "the blank record has no date";
}

// ---- Date order ----------------------------------------------------------------

TEST_F(InvoicingTest, ANewInvoiceDatedBeforeTheLastOneIsRefused) {
    add(card("ROSSI", ymd(2024, 3, 10)));
    data::Table& t = *data::findAlias("FATTURE");
    // A date one day before the last invoice is refused with one message in mode 1. No file lock
    // may be left behind.
    EXPECT_EQ(saveInvoice(t, card("ROSSI", ymd(2024, 3, 9)), std::nullopt),
              SaveOutcome::OutOfSequence);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Data fuori sequenza."));
    EXPECT_EQ(messages()[0].mode, 1);
    EXPECT_FALSE(t.hasFileLock());
    // An equal date is accepted: only an earlier date is out of sequence.
    EXPECT_EQ(saveInvoice(t, card("ROSSI", ymd(2024, 3, 10)), std::nullopt), SaveOutcome::Saved);
    EXPECT_EQ(numbers().size(), 2u);
}

TEST_F(InvoicingTest, AnEditedInvoiceStaysBetweenItsNeighboursAndKeepsItsNumberAndPaidMark) {
    add(card("ROSSI", ymd(2024, 12, 1)));
    const uint32_t middle = add(card("ROSSI", ymd(2024, 12, 10)));
    add(card("ROSSI", ymd(2024, 12, 20)));
    data::Table& t = *data::findAlias("FATTURE");
    t.goTo(middle);
    flipPaid(t);

    // Bounds are the neighbours' dates, 12/1 and 12/20, both inclusive. One day beyond either side
    // is refused.
    struct Case {
        Date data;
        SaveOutcome outcome;
    } cases[] = {
        {ymd(2024, 11, 30), SaveOutcome::OutOfSequence},
        {ymd(2024, 12, 21), SaveOutcome::OutOfSequence},
        {ymd(2024, 12, 1), SaveOutcome::Saved},
        {ymd(2024, 12, 20), SaveOutcome::Saved},
    };
    for (const Case& c : cases) {
        Invoice f = card("BIANCHI", c.data);
        // Each save, refused or not, must leave the table on the edited record.
        EXPECT_EQ(saveInvoice(t, f, middle), c.outcome) << c.data.toText();
        EXPECT_EQ(t.recno(), middle);
    }
    const Invoice stored = readInvoice(t);
    // After the saves, the record keeps number 2 and the paid mark set before them. The client
    // comes from the last accepted card.
    EXPECT_EQ(stored.numero, 2);
    EXPECT_TRUE(stored.saldata);
    EXPECT_EQ(trimRight(stored.cliente), "BIANCHI");
}

TEST_F(InvoicingTest, TheDateOrderIgnoresTheSearchTheRegisterShows) {
    add(card("ROSSI", ymd(2024, 3, 1)));
    add(card("BIANCHI", ymd(2024, 3, 20)));
    data::Table& t = *data::findAlias("FATTURE");
    SearchInput in;
    in.cliente = "rossi";
    data::select(t.slot());
    // The view shows only ROSSI. The 3/5 date is still refused because the hidden BIANCHI invoice
    // of 3/20 counts.
    data::dbSetView(*searchCondition(in, ymd(2024, 4, 1)));
    EXPECT_FALSE(data2(t, ymd(2024, 3, 5), std::nullopt));
    EXPECT_TRUE(data2(t, ymd(2024, 3, 20), std::nullopt));
}

TEST_F(InvoicingTest, AnEditMovedToAnotherYearKeepsItsNumber) {
    const uint32_t only = add(card("ROSSI", ymd(2024, 12, 30)));
    data::Table& t = *data::findAlias("FATTURE");
    // Moving the only invoice into 2025 keeps its number 1. The next 2025 invoice then takes 2.
    ASSERT_EQ(saveInvoice(t, card("ROSSI", ymd(2025, 1, 2)), only), SaveOutcome::Saved);
    add(card("ROSSI", ymd(2025, 1, 3)));
    EXPECT_EQ(numbers(), (std::vector<int>{1, 2}));
}

TEST_F(InvoicingTest, CardRulesAtConfirm) {
    const Date today = ymd(2024, 4, 30);
    // invalidField returns a field code: 101 for an empty client, and 103 for a missing date or
    // one after today. Today itself passes.
    EXPECT_EQ(invalidField(card("", today), today), 101);
    EXPECT_EQ(invalidField(card("ROSSI", Date()), today), 103);
    EXPECT_EQ(invalidField(card("ROSSI", today.addDays(1)), today), 103);
    EXPECT_EQ(invalidField(card("ROSSI", today), today), std::nullopt);
}

// ---- Totals and due date -----------------------------------------------------

TEST(InvoiceTotals, AnExemptLineCountsInTheTaxableAmountButNotInTheVat) {
    // The lines sit in slots 0, 1, 5 and 6, leaving gaps. Taxable is 25 + 30 + 2.50 = 57.50; the
    // quantity-0 line adds nothing. VAT is 20% of 27.50, because the '#' line is exempt.
    Invoice f = newInvoice(ymd(2024, 1, 15));
    f.lines[0] = {10, padTo("Consegne", 40), 2.50};
    f.lines[1] = {1, padTo("Spese anticipate #", 40), 30.00};
    f.lines[5] = {2, padTo("", 40), 1.25};  // no description, still counted
    f.lines[6] = {0, padTo("Solo prezzo", 40), 9.00};
    EXPECT_DOUBLE_EQ(taxable(f), 57.50);
    EXPECT_DOUBLE_EQ(vat(f, 20), 5.50);
    EXPECT_DOUBLE_EQ(totale(f, 20), 63.00);
    EXPECT_EQ(trimRight(printedDescription(f.lines[1].descr)), "Spese anticipate");
    EXPECT_EQ(printedDescription("Spese anticipate #"), "Spese anticipate ");
}

// Leading blanks are skipped and a leading day count is added. "FM", in either case and with
// trailing blanks, then moves to the end of that month. For example, 15/1 + 30 days is 14/2, and
// FM takes that to 29/2 in leap 2024. Sixty days from 15/1 gives 15/3. With no number the date
// itself is returned, and "FM" alone gives 31/12.
TEST(InvoiceDueDate, DaysTheTermsBeginWithAndMonthEnd) {
    struct Case {
        Date data;
        const char* terms;
        Date due;
    } cases[] = {
        {ymd(2024, 1, 15), "30 giorni data fattura", ymd(2024, 2, 14)},
        {ymd(2024, 1, 15), "30 gg FM", ymd(2024, 2, 29)},
        {ymd(2024, 1, 15), "30 gg fm   ", ymd(2024, 2, 29)},
        {ymd(2024, 1, 15), "Rimessa diretta", ymd(2024, 1, 15)},
        {ymd(2024, 1, 15), "", ymd(2024, 1, 15)},
        {ymd(2024, 1, 15), "   60 giorni data fattura", ymd(2024, 3, 15)},
        {ymd(2026, 3, 31), "30 giorni data fattura", ymd(2026, 4, 30)},
        {ymd(2024, 12, 20), "FM", ymd(2024, 12, 31)},
    };
    for (const Case& c : cases) EXPECT_EQ(scadenza(c.data, c.terms), c.due) << c.terms;
}

TEST_F(InvoicingTest, TotalReadsTheRateFromTheConfigurationEachTime) {
    Invoice f = newInvoice(ymd(2024, 1, 15));
    f.lines[0] = {1, padTo("Consegne", 40), 100};
    // Without a rate argument, the total uses the configured rate, 20% here. After writeConfig(22,
    // …) the same invoice totals 122.
    EXPECT_DOUBLE_EQ(totale(f), 120);
    writeConfig(22, 1);
    EXPECT_DOUBLE_EQ(totale(f), 122);
}

// ---- Client copies ---------------------------------------------------------------

TEST_F(InvoicingTest, TheSaveCopiesTheClientWithItsFiscalCodeWhenItHasNoVatNumber) {
    // The client has no VAT number, so the saved invoice carries the fiscal code. The
    // payment-terms lookup ignores case, and an unknown client gives 25 blanks.
    addClient("Rossi", 0, "30 giorni data fattura", true, "", "RSSMRA80A01F205X");
    add(card("ROSSI", ymd(2024, 3, 1)));
    const Invoice f = readInvoice(*data::findAlias("FATTURE"));
    EXPECT_EQ(trimRight(f.ragsoc[0]), "Rossi S.r.l.");
    EXPECT_EQ(trimRight(f.citta), "MILANO");
    EXPECT_EQ(trimRight(f.partiva), "RSSMRA80A01F205X");
    EXPECT_FALSE(f.saldata);
    EXPECT_EQ(trimRight(pagamento("rossi")), "30 giorni data fattura");
    EXPECT_EQ(pagamento("NESSUNO"), padTo("", 25));
    addClient("Rossini", 0, {}, true, "12345678901");
    EXPECT_EQ(trimRight(findClient("ROSSINI")->partiva), "12345678901");
    // The client identifier is matched whole: "ROSS" does not find ROSSINI or ROSSI.
    EXPECT_FALSE(findClient("ROSS")) << "an identifier is matched whole";
}

// ---- Paid mark and delete ----------------------------------------------------

TEST_F(InvoicingTest, OnlyTheLastInvoiceOfTheRegisterIsTheLastWhateverTheSearch) {
    add(card("ROSSI", ymd(2024, 3, 1)));
    add(card("BIANCHI", ymd(2024, 3, 2)));
    data::Table& t = *data::findAlias("FATTURE");
    t.goTo(1);
    // The check must not move the record pointer.
    EXPECT_FALSE(isLastInvoice(t));
    EXPECT_EQ(t.recno(), 1u);
    SearchInput in;
    in.cliente = "ROSSI";
    data::select(t.slot());
    data::dbSetView(*searchCondition(in, ymd(2024, 4, 1)));
    // Under a view where ROSSI is the last visible record, it is still not the last invoice of the
    // register.
    EXPECT_FALSE(isLastInvoice(t)) << "the last of the search is not the last invoice";
    data::dbClearView();
    t.goBottom();
    EXPECT_TRUE(isLastInvoice(t));
}

TEST_F(InvoicingTest, AnInvoiceMarkedPaidLeavesTheOverdueList) {
    add(card("ROSSI", ymd(2026, 3, 31), {}, "30 giorni data fattura"));
    add(card("BIANCHI", ymd(2026, 4, 1), {}, "30 giorni data fattura"));
    data::Table& t = *data::findAlias("FATTURE");
    data::select(t.slot());
    // ROSSI is due 30/4/2026 (31/3 + 30 days) and BIANCHI 1/5. On 29/4 the view is empty, and on
    // 30/4 only ROSSI is in it.
    data::dbSetView(overdueCondition(ymd(2026, 4, 29)));
    EXPECT_EQ(data::keyCount(), 0u);
    data::dbSetView(overdueCondition(ymd(2026, 4, 30)));
    ASSERT_EQ(data::keyCount(), 1u);
    EXPECT_EQ(trimRight(t.text("CLIENTE")), "ROSSI");
    flipPaid(t);
    // Marking ROSSI paid drops it from the overdue view at once. A second flip clears the mark
    // again.
    EXPECT_EQ(data::keyCount(), 0u);
    t.goTo(1);
    EXPECT_TRUE(t.logical("SALDATA"));
    flipPaid(t);
    EXPECT_FALSE(t.logical("SALDATA"));
}

// ---- Search ----------------------------------------------------------------------

TEST_F(InvoicingTest, SearchConditions) {
    add(card("Rossi", ymd(2024, 1, 10), {}, "30 giorni data fattura"));  // due 09/02
    add(card("BIANCHI", ymd(2024, 1, 20), {}, "Rimessa diretta"));       // due 20/01
    add(card("ROSSI", ymd(2024, 2, 5), {}, "60 giorni data fattura"));   // due 05/04
    add(card("VERDI", ymd(2024, 2, 6), {}, "30 gg FM"));                 // due 31/03
    data::Table& t = *data::findAlias("FATTURE");
    t.goTo(2);
    flipPaid(t);  // BIANCHI paid
    const Date today = ymd(2024, 3, 1);

    // Builds the view for the input, collects NUMERO in record order, then clears the view so the
    // next case starts from the whole register.
    auto numbersOf = [&](const SearchInput& in) {
        data::select(t.slot());
        data::dbSetView(*searchCondition(in, today));
        std::vector<int> out;
        for (t.goTop(); !t.eof(); t.skip()) out.push_back(static_cast<int>(t.number("NUMERO")));
        data::dbClearView();
        return out;
    };
    SearchInput in;
    // Empty input gives no condition at all, not one that matches everything.
    EXPECT_FALSE(searchCondition(in, today)) << "no input: nothing changes";
    in.numero = 3;
    EXPECT_EQ(numbersOf(in), (std::vector<int>{3}));
    in = {};
    in.dal = ymd(2024, 1, 15);
    in.al = ymd(2024, 2, 5);
    // Without due dates, dal and al filter the invoice date inclusively: 15/1 to 5/2 keeps 2 and
    // 3.
    EXPECT_EQ(numbersOf(in), (std::vector<int>{2, 3}));
    in = {};
    in.scadenze = true;  // unpaid and due by today
    // BIANCHI, due 20/1, is paid, so only Rossi, due 9/2, is unpaid and due by 1/3.
    EXPECT_EQ(numbersOf(in), (std::vector<int>{1}));
    in.al = ymd(2024, 3, 31);  // unpaid and due by then
    // With scadenze set, al bounds the due date. By 31/3, VERDI (31/3) is added, but not ROSSI,
    // due 5/4.
    EXPECT_EQ(numbersOf(in), (std::vector<int>{1, 4}));
    in.al = {};
    in.dal = ymd(2024, 3, 1);  // unpaid and due from then
    // dal also bounds the due date: from 1/3, invoices 3 (5/4) and 4 (31/3) match.
    EXPECT_EQ(numbersOf(in), (std::vector<int>{3, 4}));
    in = {};
    in.cliente = "rossi";
    // The client match ignores case: "rossi" finds both Rossi and ROSSI.
    EXPECT_EQ(numbersOf(in), (std::vector<int>{1, 3}));
    in.dal = ymd(2024, 2, 1);
    EXPECT_EQ(numbersOf(in), (std::vector<int>{3}));
}

}  // namespace
}  // namespace drav::invoicing::test
