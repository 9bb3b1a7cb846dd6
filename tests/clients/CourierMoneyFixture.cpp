/*
 * Builds the data for the courier-money tests. The constructor creates PONY, ACCONTI and CORSE
 * from their schemas. Each helper opens its table in a scoped slot, opens the tags it keeps,
 * appends a record, fills it, commits and releases the lock. Opening the tags before the append
 * lets the new record be keyed with them, and deleteRun opens the same CORSE tags so the deletion
 * follows through them.
 */
#include "tests/clients/CourierMoneyFixture.h"

#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"

namespace drav::clients::test {

CourierMoneyTest::CourierMoneyTest() {
    for (const char* t : {"PONY", "ACCONTI", "CORSE"}) makeSchemaTable(t);
}

void CourierMoneyTest::addCourier(const std::string& sigla, const std::string& nominativo) {
    data::ScopedTable pony("PONY");
    // PONY is kept under two tags, PONY and SIGLE, so both are opened before the new courier is
    // appended.
    data::ordAdd("PONY");
    data::ordAdd("SIGLE");
    data::dbApp();
    pony->put("SIGLA", sigla);
    pony->put("NOMINATIVO", nominativo);
    pony->commit();
    pony->unlock();
}

void CourierMoneyTest::addAdvance(const std::string& sigla, Date data, double importo,
                                  const std::string& note) {
    data::ScopedTable acconti("ACCONTI");
    data::ordAdd("ACCONTI");
    data::dbApp();
    acconti->put("PONY", sigla);
    acconti->put("DATA", data);
    acconti->put("IMPORTO", importo);
    acconti->put("NOTE", note);
    acconti->commit();
    acconti->unlock();
}

namespace {

void openRuns() {
    for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
}

}  // namespace

uint32_t CourierMoneyTest::addRun(const RunSpec& r) {
    data::ScopedTable corse("CORSE");
    openRuns();
    data::dbApp();
    data::Table& t = *corse;
    t.put("NUMERO", double(r.numero));
    t.put("DATA", r.data);
    // ORA and DESTINAT get fixed values because RunSpec does not carry them.
    t.put("ORA", std::string("10:00"));
    t.put("MITTENTE", r.mittente);
    t.put("DESTINAT", std::string("DESTINATARIO"));
    t.put("BUONI", double(r.buoni));
    t.put("PONY1", r.pony1);
    t.put("PONY2", r.pony2);
    t.put("IMPORTO1", r.importo1);
    t.put("IMPORTO2", r.importo2);
    t.put("CONTANTI", r.contanti);
    t.put("IMPCONT", r.impcont);
    t.commit();
    // The record number is read while the record is still current, before the lock is released.
    const uint32_t recno = t.recno();
    t.unlock();
    return recno;
}

void CourierMoneyTest::deleteRun(uint32_t recno) {
    data::ScopedTable corse("CORSE");
    openRuns();
    corse->goTo(recno);
    data::dbDel(true);
}

}  // namespace drav::clients::test
