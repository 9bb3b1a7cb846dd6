// What the ledger and look-up tests share: a data folder made current with
// the program's CLIENTI, ABBONAM, DESTINAT and PONY tables and their tags,
// an instance folder, a scripted user port, short lock waits, and helpers
// that file clients and ticket books and read the books back.
#pragma once

#include "data/access/Table.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/data/Station.h"
#include "util/Date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace drav::runs::libtest {

using drav::test::makeSchemaTable;
using drav::test::prepareStation;

// Files a client through the client rules; its code.
std::string fileClient(const std::string& cliente);

struct BookRow {
    int tagliandi;
    int residui;
};

// Appends the ticket books of a client code in the order given (oldest
// first), the first dated `first`, each next one daysApart later.
void addBooks(const std::string& codice, const std::vector<BookRow>& books,
              Date first = Date::fromYmd(2026, 3, 1), int daysApart = 1);
// RESIDUI of the live books of a client code, in key order.
std::vector<int> residui(const std::string& codice);

class LedgerTest : public ::testing::Test {
protected:
    LedgerTest();
    ~LedgerTest() override;

    const std::vector<drav::test::ShownMessage>& messages() { return m_port.log().messages; }

    drav::test::TempDir m_dir;

private:
    drav::test::ScopedChdir m_chdir;
    drav::test::ScopedScriptedPort m_port;
    std::string m_savedInstance;
    std::chrono::milliseconds m_quiet;
};

}  // namespace drav::runs::libtest
