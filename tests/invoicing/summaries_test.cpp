// The invoice of a sold ticket book, the summary of what is still to be
// invoiced and the sums of the accounting summary.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "invoicing/AccountingRules.h"

namespace drav::invoicing::test {
namespace {

using clients::padTo;
using clients::trimRight;

// ---- Sold ticket book ----------------------------------------------------------

TEST_F(InvoicingTest, ASoldBookIsInvoicedAtTheClientsPriceWithItsSerialNumbers) {
    addClient("ROSSI", 1.80, "30 giorni data fattura");
    clients::Client client = *findClient("ROSSI");
    data::Table& t = openFatture();
    std::optional<uint32_t> recno =
        issueBookInvoice(t, client, {50, "A0001 ", "A0050 "}, ymd(2024, 5, 2));
    ASSERT_TRUE(recno);
    // Issuing must not leave the invoice file locked for other stations.
    EXPECT_FALSE(t.hasFileLock());
    t.goTo(*recno);
    const Invoice f = readInvoice(t);
    EXPECT_EQ(f.numero, 1);
    EXPECT_EQ(f.data, ymd(2024, 5, 2));
    EXPECT_EQ(trimRight(f.pagamento), "30 giorni data fattura");
    EXPECT_EQ(f.lines[0].quant, 50);
    EXPECT_EQ(trimRight(f.lines[0].descr), "Abbonamento da n\xB0 50 consegne cittadine");
    EXPECT_DOUBLE_EQ(f.lines[0].impor, 1.80);
    EXPECT_EQ(trimRight(f.lines[1].descr), "Tagliandi dal n\xB0 A0001 al n\xB0 A0050");
    EXPECT_EQ(f.lines[1].quant, 0);
    EXPECT_EQ(f.lines[1].impor, 0);
    EXPECT_FALSE(f.saldata);
    // Here 20 is the rate. 50 tickets at 1.80 make 90.00, and 90.00 plus 20% gives 108.00. The
    // serial-number line adds nothing because its amount is zero.
    EXPECT_DOUBLE_EQ(totale(f, 20), 108.00);

    // Without both serial numbers there is no second line; the number follows.
    recno = issueBookInvoice(t, client, {10, "A0051 ", "      "}, ymd(2024, 5, 3));
    t.goTo(*recno);
    EXPECT_EQ(readInvoice(t).numero, 2);
    EXPECT_EQ(readInvoice(t).lines[1], (InvoiceLine{0, padTo("", 40), 0}));
}

TEST_F(InvoicingTest, AClientWhoWantsNoInvoiceGetsNone) {
    addClient("ROSSI", 1.80, {}, false);
    data::Table& t = openFatture();
    // Nothing comes back and no number is taken, so a refused client leaves no gap in the
    // numbering.
    EXPECT_FALSE(issueBookInvoice(t, *findClient("ROSSI"), {50, "", ""}, ymd(2024, 5, 2)));
    EXPECT_TRUE(numbers().empty());
}

// ---- To be invoiced ----------------------------------------------------------

TEST_F(InvoicingTest, TheSummaryComparesBooksAndCashWithWhatWasInvoiced) {
    const std::string rossi = addClient("Rossi", 1.80);
    addTicketBook(rossi, 40);
    // Rossi's books come to (40 + 10) × 1.80 = 90.00. His cash is 7.50 + 4.50 = 12.00, including
    // the run numbered 0 and the lower-case "rossi". He was invoiced 50 × 1.80 = 90.00, so he is
    // left with 90 + 12 − 90 = 12.00.
    addTicketBook(rossi, 10, true);  // a gift counts too: 50 × 1.80 = 90
    addRun({.numero = 3,
            .data = ymd(2024, 1, 5),
            .cliente = "ROSSI",
            .contanti = true,
            .impcont = 7.50});
    addRun({.numero = 0,
            .data = ymd(2024, 9, 5),
            .cliente = "rossi",
            .contanti = true,
            .impcont = 4.50});
    add(card("rossi", ymd(2024, 2, 1), {{50, "Consegne", 1.80}}));
    addClient("Bianchi", 2.00);  // nothing bought, paid or invoiced: no row
    const std::string verdi = addClient("Verdi", 1.00);
    addTicketBook(verdi, 20);
    add(card("VERDI", ymd(2024, 2, 2), {{20, "Consegne", 1.00}, {1, "Bolli #", 2.00}}));
    // The name ROSSINI only starts with Rossi, so its 3.00 of cash must not reach Rossi's row.
    addRun({.numero = 4,
            .data = ymd(2024, 1, 5),
            .cliente = "ROSSINI",
            .contanti = true,
            .impcont = 3.00});

    const std::vector<ToInvoiceRow> rows = daFattRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(trimRight(rows[0].cliente), "Rossi");
    EXPECT_DOUBLE_EQ(rows[0].abbonamenti, 90.00);
    EXPECT_DOUBLE_EQ(rows[0].contanti, 12.00);
    EXPECT_DOUBLE_EQ(rows[0].fatture, 90.00);
    EXPECT_DOUBLE_EQ(rows[0].daFatturare(), 12.00);
    EXPECT_EQ(trimRight(rows[1].cliente), "Verdi");
    // Verdi bought 20 × 1.00 = 20.00 but was invoiced 20.00 + 2.00 = 22.00, so 20 − 22 = −2.00. A
    // negative value means more was invoiced than sold.
    EXPECT_DOUBLE_EQ(rows[1].daFatturare(), -2.00);
}

// ---- Accounting summary --------------------------------------------------------

TEST_F(InvoicingTest, AccountingSumsOverThePeriod) {
    addClient("ROSSI", 1.80);
    addClient("BIANCHI", 2.50);
    // A cash run of 12.50, 1 ticket, courier 2.00.
    addRun({.numero = 1,
            .data = ymd(2024, 3, 1),
            .cliente = "ROSSI",
            .buoni = 1,
            .importo1 = 2.00,
            .contanti = true,
            .impcont = 12.50});
    // A ticket run of 2 tickets at 1.80, couriers 0.75 and 0.75.
    addRun({.numero = 2,
            .data = ymd(2024, 3, 1),
            .cliente = "rossi",
            .buoni = 2,
            .importo1 = 0.75,
            .importo2 = 0.75});
    // Without requester, valued at the recipient's price.
    addRun({.numero = 1, .data = ymd(2024, 3, 5), .destinat = "Bianchi", .buoni = 1});
    // Not a filed client: its tickets at price 0.
    addRun({.numero = 2, .data = ymd(2024, 3, 5), .cliente = "NESSUNO", .buoni = 3, .importo1 = 1});
    // A future run never counts.
    addRun({.numero = 0, .data = ymd(2024, 3, 1), .cliente = "ROSSI", .buoni = 5, .importo1 = 9});

    // A one-day period, 2024-03-01 to 2024-03-01. Only runs 1 and 2 count, because the run
    // numbered 0 is left out. The cash run's one ticket does not count toward ticketValue: only
    // run 2's 2 × 1.80 = 3.60 does.
    AccountingSums s = accountingSums(ymd(2024, 3, 1), ymd(2024, 3, 1));
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.cashRuns, 1);
    EXPECT_DOUBLE_EQ(s.cashAmount, 12.50);
    EXPECT_EQ(s.ticketRuns, 1);
    EXPECT_DOUBLE_EQ(s.ticketValue, 3.60);
    // The expected 5.00 equals 1 × 2.00 + 2 × (0.75 + 0.75). Total amount is 12.50 + 3.60 = 16.10,
    // and the balance is 16.10 − 5.00 = 11.10.
    EXPECT_DOUBLE_EQ(s.courierPay, 5.00);
    EXPECT_DOUBLE_EQ(s.totalAmount(), 16.10);
    EXPECT_DOUBLE_EQ(s.balance(), 11.10);

    // Two empty dates mean no bounds, which gives four runs. Bianchi's run, with no requester,
    // adds her price of 2.50. NESSUNO adds 0.00 in value and 3 × 1 = 3.00 in courier pay.
    s = accountingSums(Date(), Date());
    EXPECT_EQ(s.runs, 4);
    EXPECT_DOUBLE_EQ(s.ticketValue, 3.60 + 2.50);
    EXPECT_DOUBLE_EQ(s.courierPay, 5.00 + 3.00);

    // An empty bound is open on that side. Up to March 4 keeps the two runs of March 1, and from
    // March 2 keeps the two of March 5.
    s = accountingSums(Date(), ymd(2024, 3, 4));
    EXPECT_EQ(s.runs, 2);
    s = accountingSums(ymd(2024, 3, 2), Date());
    EXPECT_EQ(s.runs, 2);
    s = accountingSums(ymd(2025, 1, 1), Date());
    EXPECT_EQ(s.runs, 0);
    EXPECT_DOUBLE_EQ(s.balance(), 0);
}

TEST_F(InvoicingTest, TicketPriceOfARunsClient) {
    addClient("ROSSI", 1.80);
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    clienti->goTop();
    TicketPrices prices(*clienti);
    // The requester's price comes first and matches regardless of case; the recipient is used only
    // when the requester is empty. An unfiled requester such as BIANCHI, or a partial name such as
    // ROSS, gives 0 without falling back to the recipient.
    EXPECT_DOUBLE_EQ(prices.importo("rossi", "BIANCHI"), 1.80);
    EXPECT_DOUBLE_EQ(prices.importo("", "Rossi"), 1.80);
    EXPECT_DOUBLE_EQ(prices.importo("BIANCHI", "ROSSI"), 0);
    EXPECT_DOUBLE_EQ(prices.importo("ROSS", ""), 0);
    EXPECT_DOUBLE_EQ(prices.importo("", ""), 0);
    // After the lookups the table still stands where goTop left it, on record 1.
    EXPECT_EQ(clienti->recno(), 1u);
}

// Dates are written dd/mm/yy. An empty bound changes the wording, and two empty bounds give an
// empty string.
TEST(PeriodText, EachCombinationOfBounds) {
    const Date a = Date::fromYmd(2024, 3, 1), b = Date::fromYmd(2024, 3, 31);
    EXPECT_EQ(dalAl(Date(), Date()), "");
    EXPECT_EQ(dalAl(a, Date()), "- Dal 01/03/24 in poi");
    EXPECT_EQ(dalAl(Date(), b), "- Fino al 31/03/24");
    EXPECT_EQ(dalAl(a, b), "- Dal 01/03/24 al 31/03/24");
}

}  // namespace
}  // namespace drav::invoicing::test
