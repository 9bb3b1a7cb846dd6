/*
 * Copies FATTURE records to and from Invoice values. newInvoice builds a blank card, readInvoice
 * copies every field of the current record, NUMERO included, and writeInvoice puts back every
 * field but NUMERO. The fields of the ten lines are named by a stem and a two-digit number.
 * writeInvoice reaches them by name, while readInvoice counts positions from QUANT01 and so needs
 * each line's QUANT, DESCR and IMPOR fields to follow one another in that order.
 */
#include "invoicing/Invoice.h"

#include "clients/Client.h"

#include <cstdio>

namespace drav::invoicing {
namespace {

const char* const kRagsoc[5] = {"RAGSOC1", "RAGSOC2", "RAGSOC3", "RAGSOC4", "RAGSOC5"};

std::string lineField(const char* stem, int n) {
    char name[12];
    // With stem "DESCR" and n = 3 this gives "DESCR03"; the 12-byte buffer holds a five-letter
    // stem, two digits and the terminator.
    std::snprintf(name, sizeof name, "%s%02d", stem, n);
    return name;
}

}  // namespace

std::string quantField(int n) {
    return lineField("QUANT", n);
}
std::string descrField(int n) {
    return lineField("DESCR", n);
}
std::string imporField(int n) {
    return lineField("IMPOR", n);
}

Invoice newInvoice(Date data) {
    using clients::padTo;
    Invoice f;
    f.cliente = padTo("", 35);
    for (std::string& r : f.ragsoc) r = padTo("", 35);
    f.indirizzo = padTo("", 35);
    f.cap = padTo("", 5);
    f.citta = padTo("", 35);
    f.provincia = padTo("", 2);
    f.telefono = padTo("", 45);
    f.partiva = padTo("", 16);
    f.data = data;
    f.pagamento = padTo("", 25);
    // Only the descriptions are padded; quantities and amounts stay 0.
    for (InvoiceLine& l : f.lines) l.descr = padTo("", 40);
    return f;
}

Invoice readInvoice(const data::Table& t) {
    Invoice f;
    f.numero = t.number("NUMERO");
    f.cliente = t.text("CLIENTE");
    for (size_t i = 0; i < 5; ++i) f.ragsoc[i] = t.text(kRagsoc[i]);
    f.indirizzo = t.text("INDIRIZZO");
    f.cap = t.text("CAP");
    f.citta = t.text("CITTA");
    f.provincia = t.text("PROVINCIA");
    f.telefono = t.text("TELEFONO");
    f.partiva = t.text("PARTIVA");
    f.fatturaz = t.text("FATTURAZ");
    f.data = t.date("DATA");
    f.pagamento = t.text("PAGAMENTO");
    // Line n (from 0) is read at first + 3n, first + 3n + 1 and first + 3n + 2. For n = 2 that is
    // fields first + 6 to first + 8, which are QUANT03, DESCR03 and IMPOR03 only when the fields
    // lie in that order.
    const int first = t.needField("QUANT01");
    for (int n = 0; n < kLines; ++n) {
        f.lines[n].quant = t.number(first + 3 * n);
        f.lines[n].descr = t.text(first + 3 * n + 1);
        f.lines[n].impor = t.number(first + 3 * n + 2);
    }
    f.saldata = t.logical("SALDATA");
    return f;
}

void writeInvoice(data::Table& t, const Invoice& f) {
    t.put("CLIENTE", f.cliente);
    for (size_t i = 0; i < 5; ++i) t.put(kRagsoc[i], f.ragsoc[i]);
    t.put("INDIRIZZO", f.indirizzo);
    t.put("CAP", f.cap);
    t.put("CITTA", f.citta);
    t.put("PROVINCIA", f.provincia);
    t.put("TELEFONO", f.telefono);
    t.put("PARTIVA", f.partiva);
    t.put("FATTURAZ", f.fatturaz);
    t.put("DATA", f.data);
    t.put("PAGAMENTO", f.pagamento);
    // n runs from 1 to 10 because the field names count from 1 while the array counts from 0.
    for (int n = 1; n <= kLines; ++n) {
        const InvoiceLine& l = f.lines[n - 1];
        t.put(quantField(n), l.quant);
        t.put(descrField(n), l.descr);
        t.put(imporField(n), l.impor);
    }
    t.put("SALDATA", f.saldata);
}

}  // namespace drav::invoicing
