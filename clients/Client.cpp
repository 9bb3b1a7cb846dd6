/*
 * Describes once how each member of Client maps to a CLIENTI field, and builds blank, read and
 * written clients through that one description. The five RAGSOC fields go to elements 0 to 4 of
 * the ragsoc array, and CODICE is flagged false, which keeps it out of what is written back.
 * newClient starts from blank() and sets FATTURA. readClient and writeClient only move the table's
 * current record to and from a Client, so positioning, locking and committing stay with the
 * caller.
 */
#include "clients/Client.h"

namespace drav::clients {

const data::RecordFields<Client>& clientFields() {
    using F = data::RecordFields<Client>::Field;
    // A function-local static: built on the first call, with initialization the language makes
    // thread-safe, then shared by every later call.
    static const data::RecordFields<Client> fields("CLIENTI",
                                                   {F("CODICE", &Client::codice, false),
                                                    F("CLIENTE", &Client::cliente),
                                                    F::element("RAGSOC1", &Client::ragsoc, 0),
                                                    F::element("RAGSOC2", &Client::ragsoc, 1),
                                                    F::element("RAGSOC3", &Client::ragsoc, 2),
                                                    F::element("RAGSOC4", &Client::ragsoc, 3),
                                                    F::element("RAGSOC5", &Client::ragsoc, 4),
                                                    F("INDIRIZZO", &Client::indirizzo),
                                                    F("CITTA", &Client::citta),
                                                    F("CAP", &Client::cap),
                                                    F("PROVINCIA", &Client::provincia),
                                                    F("TELEFONO", &Client::telefono),
                                                    F("FAX", &Client::fax),
                                                    F("PARTIVA", &Client::partiva),
                                                    F("CODFISC", &Client::codfisc),
                                                    F("ATTIVITA", &Client::attivita),
                                                    F("FATTURA", &Client::fattura),
                                                    F("COSTOCLIE", &Client::costoclie),
                                                    F("COSTOPONY", &Client::costopony),
                                                    F("PAGAMENTO", &Client::pagamento),
                                                    F("FATTURAZ", &Client::fatturaz),
                                                    F("NOTE", &Client::note),
                                                    F("FISSO", &Client::fisso)});
    return fields;
}

Client newClient() {
    Client c = clientFields().blank();
    c.fattura = true;  // a new client wants invoices unless told otherwise
    return c;
}

Client readClient(const data::Table& t) {
    return clientFields().read(t);
}

// Nothing is locked or committed here; saveClient locks before this call and commits after it.
void writeClient(data::Table& t, const Client& c) {
    clientFields().write(t, c);
}

}  // namespace drav::clients
