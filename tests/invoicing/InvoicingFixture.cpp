/*
 * Sets up the shared folder for the invoicing tests and files records into it. Members are built
 * in declaration order: the temporary folder, the move into it, the scripted port, then the saved
 * instance folder. The constructor then prepares the station, cuts lock waits to 50 ms, makes the
 * four tables and writes a configuration with 20% VAT and first invoice number 1. The destructor
 * closes every table and then puts back the lock wait, instance folder and four-digit date format.
 * Helpers open a table in a new slot with its tags and either save through the client and invoice
 * rules or append, put, commit and unlock.
 */
#include "tests/invoicing/InvoicingFixture.h"

#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <sys/stat.h>

#include <fstream>

namespace drav::invoicing::test {

using clients::padTo;

// The file is truncated and every line ends in CRLF. Numbers use the stream's default format, so
// writeConfig(20, 1) writes CFG_IVA=N20 and CFG_NFATT=N1, and the two bust settings are always N0.
void writeConfig(double iva, double nfatt, double sfatt) {
    std::ofstream out("DRAV.CFG", std::ios::binary | std::ios::trunc);
    out << "[Vars]\r\nCFG_DBUST=N0\r\nCFG_IVA=N" << iva << "\r\nCFG_NFATT=N" << nfatt
        << "\r\nCFG_SBUST=N0\r\nCFG_SFATT=N" << sfatt << "\r\n";
}

Date ymd(int y, int m, int d) {
    return Date::fromYmd(y, m, d);
}

Invoice card(const std::string& cliente, Date data, const std::vector<LineSpec>& lines,
             const std::string& pagamento) {
    Invoice f = newInvoice(data);
    f.cliente = padTo(cliente, 35);
    f.pagamento = padTo(pagamento, 25);
    // Each spec fills the invoice line at the same index, with its description padded to 40; the
    // lines after those given keep what newInvoice put there.
    for (size_t i = 0; i < lines.size(); ++i)
        f.lines[i] = {lines[i].quant, padTo(lines[i].descr, 40), lines[i].impor};
    return f;
}

// m_dir is declared before m_chdir, so the folder exists before it is entered, and the instance
// folder is saved before prepareStation, for the destructor to restore.
InvoicingTest::InvoicingTest() : m_chdir(m_dir.path()), m_savedInstance(instanceFolder()) {
    prepareStation(m_dir.path(), "ISTANZA");
    // The previous quiet period is kept so the destructor can put it back.
    m_quiet = data::TEST_setLockQuietPeriod(std::chrono::milliseconds(50));
    for (const char* t : {"CLIENTI", "ABBONAM", "CORSE", "FATTURE"}) makeSchemaTable(t);
    writeConfig(20, 1);
}

InvoicingTest::~InvoicingTest() {
    // Tables are closed first, while the process is still in the folder, since m_chdir is
    // destroyed only after this body runs.
    data::closeAll();
    data::TEST_setLockQuietPeriod(m_quiet);
    setInstanceFolder(m_savedInstance);
    setDateFormat(DateFormat::FourDigitYear);
}

data::Table& InvoicingTest::openFatture() {
    data::Table& t = data::dbOpen(true, "FATTURE");
    data::ordAdd("FATTURE");
    t.goTop();
    return t;
}

// A FATTURE already open, from openFatture or an earlier add, is reused; otherwise it is opened.
// The record number returned is the one the table stands on after the save.
uint32_t InvoicingTest::add(const Invoice& f) {
    data::Table* t = data::findAlias("FATTURE");
    if (!t) t = &openFatture();
    EXPECT_EQ(saveInvoice(*t, f, std::nullopt), SaveOutcome::Saved) << f.cliente;
    return t->recno();
}

std::string InvoicingTest::addClient(const std::string& cliente, double costoclie,
                                     const std::string& pagamento, bool fattura,
                                     const std::string& partiva, const std::string& codfisc) {
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    clients::Client c = clients::newClient();
    c.cliente = padTo(cliente, 35);
    c.ragsoc[0] = padTo(cliente + " S.r.l.", 35);
    c.indirizzo = padTo("Via Roma 1", 35);
    c.citta = padTo("MILANO", 35);
    c.costoclie = costoclie;
    c.pagamento = padTo(pagamento, 25);
    c.fattura = fattura;
    c.partiva = padTo(partiva, 11);
    c.codfisc = padTo(codfisc, 16);
    // The code comes from the record the table stands on after the save, so it is the code the
    // rules gave the new client.
    EXPECT_EQ(clients::saveClient(*clienti, c, std::nullopt), clients::SaveOutcome::Saved);
    return clienti->text("CODICE");
}

void InvoicingTest::addTicketBook(const std::string& codice, double tagliandi, bool omaggio) {
    data::ScopedTable abbonam("ABBONAM", data::getNewAlias());
    data::ordAdd("ABBONAM");
    data::dbApp();
    abbonam->put("CLIENTE", codice);
    abbonam->put("DATA", ymd(2024, 1, 10));
    abbonam->put("TAGLIANDI", tagliandi);
    // RESIDUI starts equal to TAGLIANDI, so a new book has all its tickets left.
    abbonam->put("RESIDUI", tagliandi);
    abbonam->put("OMAGGIO", omaggio);
    abbonam->commit();
    abbonam->unlock();
}

void InvoicingTest::addRun(const RunSpec& r) {
    data::ScopedTable corse("CORSE", data::getNewAlias());
    // All three tags are opened before the append, so the new run is entered under each of them.
    for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
    data::dbApp();
    corse->put("NUMERO", double(r.numero));
    corse->put("DATA", r.data);
    corse->put("CLIENTE", padTo(r.cliente, 35));
    corse->put("DESTINAT", padTo(r.destinat, 35));
    corse->put("BUONI", double(r.buoni));
    corse->put("IMPORTO1", r.importo1);
    corse->put("IMPORTO2", r.importo2);
    corse->put("CONTANTI", r.contanti);
    corse->put("IMPCONT", r.impcont);
    corse->commit();
    corse->unlock();
}

std::vector<int> InvoicingTest::numbers() {
    std::vector<int> out;
    data::ScopedTable fatture("FATTURE", data::getNewAlias());
    data::ordAdd("FATTURE");
    // The walk goes from top to eof in the order of the FATTURE tag, taking NUMERO as an int.
    for (fatture->goTop(); !fatture->eof(); fatture->skip())
        out.push_back(static_cast<int>(fatture->number("NUMERO")));
    return out;
}

}  // namespace drav::invoicing::test
