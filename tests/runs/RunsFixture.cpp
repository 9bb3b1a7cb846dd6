/*
 * Builds the runs world for each test and the records the tests start from. RunsTest creates the
 * six tables, then opens CORSE with its tags and keeps it in m_corse, which add saves runs
 * through. The other helpers each open their own table under a fresh alias for the length of the
 * call. Runs come from ticketRun; cashRun and the tests change its fixed sender, address and
 * recipient. The destructor closes every table before restoring the lock wait, instance folder and
 * date format.
 */
#include "tests/runs/RunsFixture.h"

#include "clients/Client.h"
#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <sys/stat.h>

namespace drav::runs::test {

void makeRunsTables() {
    for (const char* table : {"CLIENTI", "ABBONAM", "DESTINAT", "PONY", "ACCONTI", "CORSE"})
        drav::test::makeSchemaTable(table);
}

data::Table& openCorse() {
    data::Table& t = data::dbOpen(true, "CORSE");
    for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
    // FUTURE and SOSPESI are added after CORSE, so focus is set back to CORSE explicitly to give
    // the table its run order.
    data::ordSetFocus("CORSE");
    t.goTop();
    return t;
}

runs::Run ticketRun(const std::string& cliente, Date data, int buoni, int numero) {
    runs::Run r = blankRun();
    r.numero = numero;
    r.data = data;
    r.ora = "10:00";
    // Client and sender are the same padded name, which keeps an activated run from being
    // suspended.
    r.cliente = padTo(cliente, 35);
    r.mittente = padTo(cliente, 35);
    r.indmitt = padTo("Via Roma 1", 35);
    r.citmitt = padTo("MILANO", 35);
    r.destinat = padTo("BIANCHI", 35);
    r.buoni = buoni;
    return r;
}

runs::Run cashRun(Date data, double amount) {
    // Built on ticketRun with no client and no tickets, so only the cash fields differ; its number
    // stays 1.
    runs::Run r = ticketRun("", data, 0);
    r.mittente = padTo("PASSANTE", 35);
    r.contanti = true;
    r.impcont = amount;
    return r;
}

std::string addClient(const std::string& cliente, double costopony, bool fisso) {
    data::ScopedTable clienti("CLIENTI", data::getNewAlias());
    data::ordAdd("CLIENTI");
    clients::Client c = clients::newClient();
    c.cliente = padTo(cliente, 35);
    c.ragsoc[0] = c.cliente;
    c.costopony = costopony;
    c.fisso = fisso;
    EXPECT_EQ(clients::saveClient(*clienti, c, std::nullopt), clients::SaveOutcome::Saved);
    return clienti->text("CODICE");
}

void addTicketBook(const std::string& codice, Date data, int tagliandi, int residui) {
    data::ScopedTable abbonam("ABBONAM", data::getNewAlias());
    data::ordAdd("ABBONAM");
    data::dbApp();
    abbonam->put("CLIENTE", codice);
    abbonam->put("DATA", data);
    abbonam->put("TAGLIANDI", double(tagliandi));
    abbonam->put("RESIDUI", double(residui));
    abbonam->commit();
    abbonam->unlock();
}

std::vector<int> residui(const std::string& codice) {
    std::vector<int> out;
    data::ScopedTable abbonam("ABBONAM", data::getNewAlias());
    data::ordAdd("ABBONAM");
    // Scoped to this client's code at both ends, so only its books are walked.
    data::dbSetScope(Value(codice), Value(codice));
    for (abbonam->goTop(); !abbonam->eof(); abbonam->skip())
        out.push_back(static_cast<int>(abbonam->number("RESIDUI")));
    return out;
}

void addCourier(const std::string& sigla, double costopony) {
    data::ScopedTable pony("PONY", data::getNewAlias());
    data::ordAdd("PONY");
    data::ordAdd("SIGLE");
    data::dbApp();
    pony->put("NOMINATIVO", padTo("PONY " + sigla, 35));
    pony->put("SIGLA", padTo(sigla, 4));
    pony->put("COSTOPONY", costopony);
    pony->commit();
    pony->unlock();
}

RunsTest::RunsTest() : m_chdir(m_dir.path()), m_savedInstance(instanceFolder()) {
    prepareStation(m_dir.path(), "ISTANZA");
    m_quiet = data::TEST_setLockQuietPeriod(std::chrono::milliseconds(50));
    makeRunsTables();
    // CORSE is opened only after makeRunsTables has created it.
    m_corse = &openCorse();
}

RunsTest::~RunsTest() {
    data::closeAll();
    data::TEST_setLockQuietPeriod(m_quiet);
    setInstanceFolder(m_savedInstance);
    setDateFormat(DateFormat::FourDigitYear);
}

uint32_t RunsTest::add(const runs::Run& run) {
    // The record number is whatever the save left current, so a failed save still returns a number
    // after the failed expectation.
    EXPECT_EQ(saveRun(*m_corse, run, std::nullopt), SaveOutcome::Saved) << run.cliente;
    return m_corse->recno();
}

std::vector<std::string> RunsTest::listed() {
    std::vector<std::string> out;
    // Walks whichever table is selected, in its controlling tag's order, not necessarily m_corse.
    data::Table& t = data::current();
    for (t.goTop(); !t.eof(); t.skip())
        out.push_back(t.date("DATA").dtos() + "/" + std::to_string(int(t.number("NUMERO"))));
    return out;
}

}  // namespace drav::runs::test
