// The letterhead of the business: its name and details as the invoices and
// the courier receipts print them. They are the installation's own, kept in
// section "Intestazione" of the configuration file beside the user
// parameters of section "Vars", one key per text, each value the text as it
// stands (Windows-1252, no type letter):
//
//     [Intestazione]
//     NOME=KOLT Software
//     TITOLARE=di Mario Rossi
//     ATTIVITA=Consegne urbane
//     PARTIVA=01234567890
//     CCIAA=1234567
//     TELEFONO=02 1234567
//     INDIRIZZO=Via Roma 1 - 20100 Milano
//     FAX=02 7654321
//     CITTA=Milano
//
// A key that is missing keeps its default: the name "KOLT Software", every
// other text empty. The parameters form rewrites only section "Vars", so
// the letterhead survives its saves.
#pragma once

#include <string>

namespace drav {

struct Letterhead {
    std::string name;       // NOME: the business name
    std::string owner;      // TITOLARE: the line naming the owner
    std::string activity;   // ATTIVITA: the line describing the activity
    std::string vatNumber;  // PARTIVA
    std::string chamber;    // CCIAA: the chamber-of-commerce number
    std::string telephone;  // TELEFONO
    std::string address;    // INDIRIZZO
    std::string fax;        // FAX
    std::string town;       // CITTA: written before the date of a receipt

    // "P.I. " + VAT number, then " - C.C.I.A.A. " + the number when it is set.
    std::string taxLine() const;
    // "Tel. " + telephone when it is set, else empty.
    std::string telephoneLine() const;
    // The address, then " - Fax: " + fax when it is set.
    std::string addressLine() const;
};

// The texts a configuration without the section gives.
Letterhead defaultLetterhead();

// The letterhead of the configuration file (the data folder's "DRAV.CFG"
// unless another is named), read now. A file that is missing, or cannot be
// read (the error handler has said why), gives the defaults.
Letterhead readLetterhead(const std::string& file = "DRAV.CFG");

}  // namespace drav
