// The business rules of the invoices, callable without a window: the
// settings they read, numbering, date order, totals and VAT, due dates, the
// save of a card, the paid mark, the delete rule, the search conditions,
// the invoice of a sold ticket book and the summary of what is still to be
// invoiced. The register screen (Fatture.cpp) binds its forms to these.
//
// Sections: settings; numbering and date order; totals and due date;
// clients; save; paid mark and delete; search; sold ticket book; to be
// invoiced.
//
// Locks. A save holds FATTURE's whole-table lock from the date check to the
// commit, so the number (worked out from the invoice before the new one)
// and the date check see a register no other station changes meanwhile:
// two stations saving at once get consecutive numbers and dates that never
// go backwards. The paid mark locks its record only.
//
// A record whose save was cut short (the station died between the append
// and the commit) is left blank, without a date: it is no invoice, and the
// numbering and the date order pass over it.
#pragma once

#include "clients/Client.h"
#include "data/access/Table.h"
#include "data/access/ViewCondition.h"
#include "invoicing/Invoice.h"
#include "util/Date.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace drav::invoicing {

// ---- Settings ----------------------------------------------------------------

// A number of section "Vars" of the configuration file (the data folder's
// "DRAV.CFG" unless another file is named), read from the file now: a change
// made on the parameters form counts at once. Nothing when the file cannot
// be read or lacks the key.
std::optional<double> cfgNumber(std::string_view key, const std::string& file = "DRAV.CFG");

// ---- Numbering and date order ------------------------------------------------

// PRONUM: the number of the invoice just appended (the current record of
// the FATTURE table), to be dated date. The first invoice of the register
// takes CFG_NFATT (1 when it cannot be read); otherwise the invoice before
// it in order of entry gives its number + 1 when it is of the same year, and
// 1 when it is not. The table's order and current record stay as they were.
double proNum(data::Table& fatture, Date date);

// DATA2: true when date keeps the register in date order. New invoice
// (editing absent): not before the last invoice of the register. Edited
// invoice (its record number): between the invoices before and after it.
// The register is every invoice in order of entry, whatever search the
// screen shows: a search must not let a new invoice slip in before the last
// one. The order and current record stay as they were.
bool data2(data::Table& fatture, Date date, std::optional<uint32_t> editing);

// ---- Totals and due date -----------------------------------------------------

// The sum of quantity × price over the ten lines (VAT excluded).
double taxable(const Invoice& invoice);
// VAT at the rate (percent) on the lines whose description holds no "#".
double vat(const Invoice& invoice, double rate);
// TOTALE with the rate given: taxable + VAT.
double totale(const Invoice& invoice, double rate);
// TOTALE of the current record of a FATTURE table at the rate, reading only
// its lines: what the register's list shows on every row.
double totale(const data::Table& fatture, double rate);
// The VAT rate CFG_IVA read from the configuration now.
std::optional<double> vatRate();
// TOTALE: the total with the rate read now; 0 when it cannot be read.
double totale(const Invoice& invoice);
// The description as printed: every "#" taken out.
std::string printedDescription(std::string_view descr);

// SCADENZA: the date plus the days the terms begin with (leading blanks
// passed over; none: 0); terms ending in "FM" (any letter case, trailing
// blanks aside) move on to the last day of that month.
Date scadenza(Date data, std::string_view pagamento);
inline Date scadenza(const Invoice& invoice) {
    return scadenza(invoice.data, invoice.pagamento);
}

// ---- Clients -----------------------------------------------------------------

// The client whose identifier equals cliente, letter case and trailing
// blanks aside; CLIENTI is opened and closed here, the current slot stays.
std::optional<clients::Client> findClient(std::string_view cliente);
// PAGAMENTO: the client's payment terms; blank (25) when there is none.
std::string pagamento(std::string_view cliente);
// Copies the client's name, address, telephone, billing text and VAT
// number (its fiscal code when it has none) into the invoice; without a
// client every copy is blank.
void copyClient(Invoice& invoice, const std::optional<clients::Client>& client);

// ---- Save --------------------------------------------------------------------

// The card's rules at confirm, in control order: the client (101) must be
// given, the date (103) given and not after today. The id of the first
// field that fails ("Campo non valido."), nothing when the card is valid.
std::optional<int> invalidField(const Invoice& card, Date today);

enum class SaveOutcome {
    Saved,
    DiskFull,       // "Spazio sul disco insufficiente." was shown; nothing written
    OutOfSequence,  // "Data fuori sequenza." was shown; nothing written
};

// Saves a confirmed card into the FATTURE table (opened with tag FATTURE;
// any slot, any controlling order or view). editing: the record number of
// the invoice being edited; absent when adding. A new invoice gets its
// number (proNum) and is not paid; an edit keeps the number, also when the
// date moves to another year, and keeps the paid mark as stored. The client
// copies are taken now from CLIENTI. Afterwards the table stands on the
// saved invoice (on the edited one after a refusal).
SaveOutcome saveInvoice(data::Table& fatture, const Invoice& card, std::optional<uint32_t> editing);
// For the crash tests: called by a save right after the new invoice has
// been appended and numbered, before its fields are written.
void TEST_setAfterAppend(std::function<void()> hook);

// ---- Paid mark and delete ----------------------------------------------------

// SALDATA: flips the paid mark of the current invoice under its record
// lock (restoring a record another station deleted meanwhile).
void flipPaid(data::Table& fatture);
// Whether the current invoice is the last one of the register, in order of
// entry, whatever search is shown: the only one that may be deleted.
bool isLastInvoice(data::Table& fatture);

// ---- Search ------------------------------------------------------------------

// What the search form holds.
struct SearchInput {
    double numero = 0;
    Date dal, al;  // empty: not given
    bool scadenze = false;
    std::string cliente{};  // blank: not given
};

// The conditions of the given inputs joined with AND; nothing when none is
// given. Dates bound DATA, or, with scadenze, the due date of the unpaid
// invoices (with neither date: due by today).
std::optional<data::ViewCondition> searchCondition(const SearchInput& input, Date today);
// The unpaid invoices due by today: the overdue reminder's list.
data::ViewCondition overdueCondition(Date today);

// ---- Sold ticket book ----------------------------------------------------------

// A ticket book as the invoice of its sale reads it.
struct SoldBook {
    double tagliandi = 0;
    std::string dalnum, alnum;
};

// The invoice of a sold book: the client's copies and terms, dated today,
// line 1 the tickets at the client's price, line 2 the serial numbers when
// the book has both.
Invoice bookInvoice(const clients::Client& client, const SoldBook& book, Date today);
// FATTURA without its print: when the client wants invoices, appends the
// book's invoice, dated today, to the FATTURE table (opened by the caller
// with tag FATTURE) and gives its record number, the table standing on it;
// nothing otherwise.
std::optional<uint32_t> issueBookInvoice(data::Table& fatture, const clients::Client& client,
                                         const SoldBook& book, Date today);

// ---- To be invoiced ----------------------------------------------------------

// The three sums of the summary, read once from the whole of ABBONAM,
// CORSE and FATTURE (each opened and closed here, one pass each) and then
// looked up per client.
class ToInvoiceSums {
public:
    static ToInvoiceSums read();

    // ABBOCLIE: the sum over the client's ticket books (gifts included) of
    // TAGLIANDI × the client's price.
    double abboClie(std::string_view codice, double costoclie) const;
    // CONTCORS: the sum of IMPCONT over the runs (any date, live or future)
    // whose requester is the client, letter case aside.
    double contCors(std::string_view cliente) const;
    // IMPOFATT: the sum of the taxable amounts of the client's invoices
    // (identifier equal letter case aside), VAT excluded.
    double impoFatt(std::string_view cliente) const;

private:
    std::unordered_map<std::string, double> m_tickets;   // by client code
    std::unordered_map<std::string, double> m_cash;      // by identifier in capitals
    std::unordered_map<std::string, double> m_invoiced;  // by identifier in capitals
};

// One row of the summary.
struct ToInvoiceRow {
    std::string cliente;  // as stored
    double abbonamenti = 0, contanti = 0, fatture = 0;
    double daFatturare() const { return abbonamenti + contanti - fatture; }
};
// DAFATT's rows: the clients in identifier order whose three sums add up
// to something other than zero. The tables are opened and closed here.
std::vector<ToInvoiceRow> daFattRows();

}  // namespace drav::invoicing
