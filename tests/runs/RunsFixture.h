// What the runs tests share: a data folder made current with the program's
// CLIENTI, ABBONAM, DESTINAT, PONY, ACCONTI and CORSE tables and their tags,
// an instance folder for the search views, a scripted user port, short
// lock waits, and helpers that file clients, ticket books, couriers and
// runs.
#pragma once

#include "runs/RunRules.h"
#include "tests/support/ScriptedPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/data/Station.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <string>
#include <vector>

namespace drav::runs::test {

// Creates every table of the runs in the current folder, empty, with its tags.
void makeRunsTables();
using drav::test::prepareStation;
// Opens CORSE shared in a new slot with its three tags, tag CORSE in control.
data::Table& openCorse();

// A ticket run of the client for the date: sender the client itself
// (so not suspended), number 1 (the save numbers it).
runs::Run ticketRun(const std::string& cliente, Date data, int buoni = 1, int numero = 1);
// A cash run without requester.
runs::Run cashRun(Date data, double amount = 10);

// Files a client; the client's code.
std::string addClient(const std::string& cliente, double costopony = 0, bool fisso = false);
// Appends a ticket book of the client code.
void addTicketBook(const std::string& codice, Date data, int tagliandi, int residui);
// The remaining tickets of each book of the client code, oldest first.
std::vector<int> residui(const std::string& codice);
void addCourier(const std::string& sigla, double costopony = 0);

class RunsTest : public ::testing::Test {
protected:
    RunsTest();
    ~RunsTest() override;

    // Saves a new run through the rules; its record number.
    uint32_t add(const runs::Run& run);
    // The live runs (number and date) of the current table in its order.
    static std::vector<std::string> listed();
    const std::vector<drav::test::ShownMessage>& messages() { return m_port.log().messages; }
    QString lastMessage() { return messages().empty() ? QString() : messages().back().text; }
    void answer(int button) { m_port.answer(button); }

    drav::test::TempDir m_dir;
    data::Table* m_corse = nullptr;

private:
    drav::test::ScopedChdir m_chdir;
    drav::test::ScopedScriptedPort m_port;
    std::string m_savedInstance;
    std::chrono::milliseconds m_quiet;
};

}  // namespace drav::runs::test
