// Electronic invoices: one invoice of the register as a FatturaPA file
// (format FPR12, schema 1.2.2) for the national exchange system, built
// without a window and without touching a file.
//
// Sections: the issuer's settings; the amounts; the file.
//
// The issuer is the business itself: its name and VAT number come from the
// letterhead (section "Intestazione" of DRAV.CFG), its fiscal details from
// section "FatturaPA", the VAT rate from CFG_IVA of section "Vars":
//
//     [FatturaPA]
//     CODFISC=01234567897        fiscal code (optional)
//     REGIME=RF01                tax regime (default RF01, ordinary)
//     INDIRIZZO=Via Roma 1       street and number of the registered office
//     CAP=20100
//     COMUNE=Milano
//     PROVINCIA=MI
//     NAZIONE=IT                 (default IT)
//     PAGAMENTO=MP05             payment method (default MP05, bank transfer)
//     PROGRESSIVO=12             the last file progressive taken (FatturaExport.h)
//
// The customer is the invoice's own copy of the client's data: the number
// in PARTIVA is a VAT number when it has 11 digits (a leading "IT" and
// blanks aside) and a fiscal code when it has 16 characters.
//
// Amounts are whole cents: the prices have two decimals and the quantities
// are whole, so every line total is exact; the tax of each rate is rounded
// half away from zero to the cent once, on the rate's taxable amount, so
// that the exchange system's checks (line total = quantity × price, tax =
// taxable × rate) hold.
#pragma once

#include "invoicing/Invoice.h"

#include <optional>
#include <string>
#include <vector>

namespace drav {
class IniFile;
}

namespace drav::invoicing {

// ---- The issuer's settings ---------------------------------------------------

// Everything but the customer and the invoice that a file needs. Texts are
// UTF-8, already fit for the file.
struct FatturaSettings {
    std::string country = "IT";  // NAZIONE
    std::string vatNumber;       // [Intestazione] PARTIVA
    std::string fiscalCode;      // CODFISC, empty when not given
    std::string name;            // [Intestazione] NOME
    std::string regime = "RF01";
    std::string street, cap, town, province;
    std::string paymentMethod = "MP05";
    long long rateHundredths = 0;  // CFG_IVA × 100
};

// The settings of a configuration, or the reasons (one per key, each naming
// its key and section) why no file can be made with it.
struct SettingsReading {
    std::optional<FatturaSettings> settings;
    std::vector<std::string> problems;
};
SettingsReading readFatturaSettings(const IniFile& cfg);
// The same from the configuration file (the data folder's "DRAV.CFG" unless
// another file is named), read now.
SettingsReading readFatturaSettings(const std::string& file = "DRAV.CFG");

// Whether an 11-digit number carries the check digit of an Italian VAT
// number (also the fiscal code of a company).
bool validItalianVat(std::string_view digits);

// ---- The amounts ---------------------------------------------------------------

// n / d rounded half away from zero (d > 0).
long long roundHalfAway(long long n, long long d);

// One line as the file states it.
struct FatturaLine {
    std::string description;           // UTF-8, "#" taken out
    long long quantityHundredths = 0;  // 0: no quantity written
    bool writeQuantity = false;
    long long priceCents = 0;
    long long totalCents = 0;
    long long rateHundredths = 0;
    bool exempt = false;  // a "#" line: rate 0, nature N1
};

// The taxable amount and the tax of one rate or nature.
struct FatturaSummary {
    long long rateHundredths = 0;
    bool exempt = false;
    long long taxableCents = 0;
    long long taxCents = 0;
};

struct FatturaAmounts {
    std::vector<FatturaLine> lines;
    std::vector<FatturaSummary> summaries;  // taxed rate first, then the exempt
    long long totalCents = 0;
};

// The description a line gets when it has an amount but no text.
constexpr const char* kLineWithoutDescription = "Prestazione senza descrizione";
// What the exempt lines are, by law.
constexpr const char* kExemptReference = "Escluse ex art. 15 D.P.R. 633/72";

// The lines of the invoice that are printed or count in the totals, and
// the sums per rate, at the rate given in hundredths of a percent.
FatturaAmounts fatturaAmounts(const Invoice& invoice, long long rateHundredths);

// ---- The file ------------------------------------------------------------------

// "Fattura n. 12 del 05/03/26": how the messages name an invoice.
std::string invoiceLabel(const Invoice& invoice);

// Why the invoice cannot become a file (each reason names the invoice and
// the field); empty when it can.
std::vector<std::string> fatturaProblems(const Invoice& invoice, const FatturaSettings& settings);

// The file's text (UTF-8) for an invoice without problems, with its
// progressive (five characters, also in the file's name).
std::string fatturaXml(const Invoice& invoice, const FatturaSettings& settings,
                       const std::string& progressive);

// The file's name: country, VAT number, "_", the progressive, ".xml".
std::string fatturaFileName(const FatturaSettings& settings, const std::string& progressive);

// Table text (Windows-1252) as the file's Latin texts allow it: UTF-8,
// blanks at both ends taken off, the euro sign written "EUR", the other
// characters beyond Latin-1 by their nearest plain letters, control
// characters as blanks.
std::string latinText(std::string_view tableBytes);

}  // namespace drav::invoicing
