// Writing the electronic invoices: one file per invoice into a folder, each
// named after the business's VAT number and a progressive that is never
// used twice.
//
// The progressive. Key PROGRESSIVO of section "FatturaPA" of DRAV.CFG holds
// the last one taken (none: 0). Taking one locks a byte of DRAV.CFG (every
// station of the data folder takes its numbers there), reads the file,
// writes it back with the number advanced (a temporary file renamed over
// it, made lasting on the disk) and only then lets go of the lock; the
// invoice's file is written afterwards. A station that dies at any point
// leaves DRAV.CFG whole and at worst a number that no file carries: a
// number is never given twice. Since the rewrite puts a new file in place
// of the one locked, a station that gets the lock on a file that has
// meanwhile been replaced lets it go and starts again on the new one.
//
// Each file is first written under a hidden temporary name in the folder
// and renamed once whole, so the folder never shows half a file.
#pragma once

#include "invoicing/Invoice.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drav::invoicing {

// The next progressive of the configuration file (the data folder's
// "DRAV.CFG" unless another file is named), stored before it is given.
// Nothing, with the reason in *problem, when the file cannot be read or
// written or its PROGRESSIVO is no number.
std::optional<long long> takeProgressive(const std::string& file, std::string* problem);
// Five digits: 7 is "00007".
std::string progressiveText(long long n);

struct ExportReport {
    std::vector<std::string> files;    // the names written, in order
    std::vector<std::string> refused;  // one reason per line (an invoice, or a setting)
    std::string failure;               // why the export stopped before its end; "" when it did not
};

// Writes the file of each invoice (in the order given) into the folder,
// made when missing. Invoices with a problem are refused with their
// reasons and the others still go; a configuration that lacks a key
// refuses them all (one line per key). A record without a date is no
// invoice and is passed over.
ExportReport exportFatture(const std::vector<Invoice>& invoices, const std::string& folder,
                           const std::string& configFile = "DRAV.CFG");

// The report as one message for the user, lines separated by ";".
std::string exportMessage(const ExportReport& report, const std::string& folder);

}  // namespace drav::invoicing
