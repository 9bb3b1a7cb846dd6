/*
 * Sets up client tests in a temporary folder prepared as a station with instance "ISTANZA", with
 * the CLIENTI, ABBONAM and ATTIVITA tables made from the schema. The destructor closes every table
 * and puts back the lock quiet period, the instance folder and the four-digit date format. Helpers
 * add clients through saveClient and ticket books to ABBONAM, and read names back in table order.
 */
#include "tests/clients/ClientsFixture.h"

#include "data/access/ScopedTable.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <sys/stat.h>

namespace drav::clients::test {

Client card(const std::string& cliente, const std::string& ragsoc1) {
    Client c = newClient();
    c.cliente = padTo(cliente, 35);
    // An empty ragsoc1 falls back to the client code; both are padded to 35.
    c.ragsoc[0] = padTo(ragsoc1.empty() ? cliente : ragsoc1, 35);
    return c;
}

ClientsTest::ClientsTest() : m_chdir(m_dir.path()), m_savedInstance(instanceFolder()) {
    prepareStation(m_dir.path(), "ISTANZA");
    // Shortens the lock quiet period to 50 ms; the previous value is restored on teardown.
    m_quiet = data::TEST_setLockQuietPeriod(std::chrono::milliseconds(50));
    for (const char* t : {"CLIENTI", "ABBONAM", "ATTIVITA"}) makeSchemaTable(t);
}

ClientsTest::~ClientsTest() {
    data::closeAll();
    data::TEST_setLockQuietPeriod(m_quiet);
    setInstanceFolder(m_savedInstance);
    setDateFormat(DateFormat::FourDigitYear);
}

data::Table& ClientsTest::openClienti() {
    data::Table& t = data::dbOpen(true, "CLIENTI");
    data::ordAdd("CLIENTI");
    t.goTop();
    return t;
}

uint32_t ClientsTest::add(const Client& c) {
    // Reuses CLIENTI when already open and returns the saved record's number.
    data::Table* t = data::findAlias("CLIENTI");
    if (!t) t = &openClienti();
    EXPECT_EQ(saveClient(*t, c, std::nullopt), SaveOutcome::Saved) << c.cliente;
    return t->recno();
}

std::vector<std::string> ClientsTest::listed() {
    std::vector<std::string> out;
    data::Table& t = data::current();
    // Walks the current table, not necessarily CLIENTI, trimming trailing spaces.
    for (t.goTop(); !t.eof(); t.skip()) out.push_back(trimRight(t.text("CLIENTE")));
    return out;
}

void ClientsTest::addTicketBook(const std::string& codice, Date data, int residui) {
    data::ScopedTable abbonam("ABBONAM");
    data::ordAdd("ABBONAM");
    data::dbApp();
    abbonam->put("CLIENTE", codice);
    abbonam->put("DATA", data);
    // Every book gets 10 tickets; only the remainder varies.
    abbonam->put("TAGLIANDI", 10.0);
    abbonam->put("RESIDUI", double(residui));
    abbonam->commit();
    abbonam->unlock();
}

std::vector<std::string> ClientsTest::ticketBookOwners() {
    std::vector<std::string> out;
    data::ScopedTable abbonam("ABBONAM");
    data::ordAdd("ABBONAM");
    for (abbonam->goTop(); !abbonam->eof(); abbonam->skip())
        out.push_back(abbonam->text("CLIENTE"));
    return out;
}

}  // namespace drav::clients::test
