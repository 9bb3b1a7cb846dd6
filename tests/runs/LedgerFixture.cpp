/*
 * Gives the ledger tests clients and ticket books to work on and a way to read the books back,
 * each helper opening its own table for the length of the call. LedgerTest's members start in
 * declaration order, so the temporary folder exists before the process moves into it. The old
 * instance folder is saved before prepareStation replaces it. The destructor closes every table
 * before it puts back the lock wait, the instance folder and the date format.
 */
#include "tests/runs/LedgerFixture.h"

#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <sys/stat.h>

#include <cmath>

namespace drav::runs::libtest {

std::string fileClient(const std::string& cliente) {
    data::ScopedTable t("CLIENTI");
    data::ordAdd("CLIENTI");
    clients::Client c = clients::newClient();
    c.cliente = clients::padTo(cliente, 35);
    c.ragsoc[0] = c.cliente;
    EXPECT_EQ(clients::saveClient(*t, c, std::nullopt), clients::SaveOutcome::Saved) << cliente;
    // The code comes from the record the save left current. A failed save is reported with the
    // name but does not stop the helper.
    return t->text("CODICE");
}

void addBooks(const std::string& codice, const std::vector<BookRow>& books, Date first,
              int daysApart) {
    data::ScopedTable t("ABBONAM");
    data::ordAdd("ABBONAM");
    Date day = first;
    for (const BookRow& b : books) {
        data::dbApp();
        t->put("CLIENTE", codice);
        t->put("DATA", day);
        t->put("TAGLIANDI", double(b.tagliandi));
        t->put("RESIDUI", double(b.residui));
        t->commit();
        t->unlock();
        // With the defaults, three books are dated 1, 2 and 3 March 2026.
        day = day.addDays(daysApart);
    }
}

std::vector<int> residui(const std::string& codice) {
    data::ScopedTable t("ABBONAM", data::getNewAlias());
    data::ordAdd("ABBONAM");
    t->setScope(Value(codice), Value(codice));
    std::vector<int> out;
    for (t->goTop(); !t->eof(); t->skip())
        out.push_back(static_cast<int>(std::lround(t->number("RESIDUI"))));
    return out;
}

LedgerTest::LedgerTest() : m_chdir(m_dir.path()), m_savedInstance(instanceFolder()) {
    prepareStation(m_dir.path(), "ISTANZA");
    m_quiet = data::TEST_setLockQuietPeriod(std::chrono::milliseconds(50));
    for (const char* t : {"CLIENTI", "ABBONAM", "DESTINAT", "PONY"}) makeSchemaTable(t);
}

LedgerTest::~LedgerTest() {
    data::closeAll();
    data::TEST_setLockQuietPeriod(m_quiet);
    setInstanceFolder(m_savedInstance);
    setDateFormat(DateFormat::FourDigitYear);
}

}  // namespace drav::runs::libtest
