// What the tests of a courier's advances and pay statement share: the
// client tests' data folder with the PONY, ACCONTI and CORSE tables added,
// and helpers that file couriers, advances and runs as the screens leave
// them.
#pragma once

#include "tests/clients/ClientsFixture.h"

#include "util/Date.h"

#include <string>

namespace drav::clients::test {

// One run as the pay statement reads it.
struct RunSpec {
    int numero = 1;
    Date data{};
    std::string pony1{}, pony2{};
    int buoni = 1;
    double importo1 = 0, importo2 = 0;
    bool contanti = false;
    double impcont = 0;
    std::string mittente = "MITTENTE";
};

class CourierMoneyTest : public ClientsTest {
protected:
    CourierMoneyTest();

    void addCourier(const std::string& sigla, const std::string& nominativo);
    void addAdvance(const std::string& sigla, Date data, double importo,
                    const std::string& note = {});
    // Appended with every tag of CORSE open; returns the record number.
    uint32_t addRun(const RunSpec& run);
    // Marks a run deleted, its tags following.
    void deleteRun(uint32_t recno);
};

}  // namespace drav::clients::test
