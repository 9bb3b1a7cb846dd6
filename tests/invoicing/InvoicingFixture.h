// What the invoicing tests share: a data folder made current with the
// program's CLIENTI, ABBONAM, CORSE and FATTURE tables and their tags, a
// configuration file, an instance folder for the views, a scripted user
// port and short lock waits; helpers that file clients, invoices, ticket
// books and runs.
#pragma once

#include "invoicing/InvoiceRules.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/data/Station.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace drav::invoicing::test {

using drav::test::makeSchemaTable;
using drav::test::prepareStation;
// Writes DRAV.CFG with the VAT rate and the first invoice number.
void writeConfig(double iva, double nfatt, double sfatt = 0);

Date ymd(int y, int m, int d);

// A card of the client dated data, with lines of (quantity, description,
// price).
struct LineSpec {
    double quant;
    std::string descr;
    double impor;
};
Invoice card(const std::string& cliente, Date data, const std::vector<LineSpec>& lines = {},
             const std::string& pagamento = {});

// A run of CORSE.
struct RunSpec {
    int numero = 1;
    Date data;
    std::string cliente{}, destinat{};
    int buoni = 0;
    double importo1 = 0, importo2 = 0;
    bool contanti = false;
    double impcont = 0;
};

class InvoicingTest : public ::testing::Test {
protected:
    InvoicingTest();
    ~InvoicingTest() override;

    // Opens FATTURE shared in a new slot with tag FATTURE, as the register does.
    data::Table& openFatture();
    // Saves a new invoice through the rules; its record number.
    uint32_t add(const Invoice& f);
    // Files a client; its code.
    std::string addClient(const std::string& cliente, double costoclie = 0,
                          const std::string& pagamento = {}, bool fattura = true,
                          const std::string& partiva = {}, const std::string& codfisc = {});
    void addTicketBook(const std::string& codice, double tagliandi, bool omaggio = false);
    void addRun(const RunSpec& run);
    // The numbers of the live invoices in order of entry.
    std::vector<int> numbers();

    const std::vector<drav::test::ShownMessage>& messages() { return m_port.log().messages; }
    void answer(int button) { m_port.answer(button); }

    drav::test::TempDir m_dir;

private:
    drav::test::ScopedChdir m_chdir;
    drav::test::ScopedScriptedPort m_port;
    std::string m_savedInstance;
    std::chrono::milliseconds m_quiet;
};

}  // namespace drav::invoicing::test
