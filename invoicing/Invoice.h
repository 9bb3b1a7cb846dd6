// An invoice as the card edits it: a copy of every field of a FATTURE
// record.
//
// Texts are table bytes (Windows-1252) padded with blanks to their field's
// width; the billing memo (FATTURAZ) keeps its CR LF line breaks. Nothing
// here touches a file until writeInvoice() is called on a locked record.
#pragma once

#include "data/access/Table.h"
#include "util/Date.h"

#include <array>
#include <string>

namespace drav::invoicing {

constexpr int kLines = 10;

// One line of the invoice: quantity × unit price, with a description whose
// "#" exempts the line from VAT.
struct InvoiceLine {
    double quant = 0;   // N 3
    std::string descr;  // C 40
    double impor = 0;   // N 8,2

    bool operator==(const InvoiceLine&) const = default;
};

struct Invoice {
    double numero = 0;                  // N 5, given once on the first save
    std::string cliente;                // C 35, the client's identifier
    std::array<std::string, 5> ragsoc;  // C 35 each, copies of the client's
    std::string indirizzo;              // C 35
    std::string cap;                    // C 5
    std::string citta;                  // C 35
    std::string provincia;              // C 2
    std::string telefono;               // C 45
    std::string partiva;                // C 16, VAT number or fiscal code
    std::string fatturaz;               // memo, the billing text
    Date data;
    std::string pagamento;  // C 25, the payment terms
    std::array<InvoiceLine, kLines> lines;
    bool saldata = false;

    bool operator==(const Invoice&) const = default;
};

// A new card: every text blank to its width, the date given, lines empty,
// not paid.
Invoice newInvoice(Date data);
// The current record of the table (a FATTURE table).
Invoice readInvoice(const data::Table& fatture);
// Writes every field but NUMERO into the current record, which the caller
// holds locked; the caller commits.
void writeInvoice(data::Table& fatture, const Invoice& invoice);

// The field names of line n (1 to 10): QUANTnn, DESCRnn, IMPORnn.
std::string quantField(int n);
std::string descrField(int n);
std::string imporField(int n);

}  // namespace drav::invoicing
