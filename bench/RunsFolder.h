// The data folder of the run benchmarks: every table a run's save touches,
// CORSE filled with made-up runs, and one requester with ticket books.
#pragma once

#include "bench/CorseRuns.h"
#include "clients/Client.h"
#include "clients/ClientRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/schema/Schema.h"
#include "util/Text.h"

#include <filesystem>
#include <functional>
#include <string>

namespace drav::bench {

inline void makeSchemaTable(const std::string& dir, const std::string& name) {
    const data::TableDef* def = data::findTable(name);
    if (Status s = TableFile::create(dir + "/" + name + ".DBF", def->fields); !s) fail("create", s);
}

inline void buildSchemaTags(const std::string& dir, const std::string& name) {
    data::dbOpen(true, dir + "/" + name + ".DBF", {}, false);
    for (const std::string& tagName : data::findTable(name)->tags) {
        const data::TagDef* tag = data::findTag(tagName);
        data::ordCondSet(tag->conditionText);
        data::ordBuild(dir + "/" + tag->name, tag->keyExpression);
    }
    data::dbClose();
}

// Makes the tables in dir, lets fillCorse fill the CORSE table file it is
// given, builds every tag, then files the requester with `tickets` tickets
// in books of 999.
inline void makeRunsFolder(const std::string& dir, const char* requester, int tickets,
                           const std::function<void(const std::string&)>& fillCorse) {
    namespace fs = std::filesystem;
    const char* const tables[] = {"CLIENTI", "ABBONAM", "DESTINAT", "PONY", "ACCONTI", "CORSE"};
    fs::create_directories(dir);
    for (const char* t : tables) makeSchemaTable(dir, t);
    fillCorse(dir + "/CORSE.DBF");
    for (const char* t : tables) buildSchemaTags(dir, t);
    const std::string cwd = fs::current_path().string();
    fs::current_path(dir);
    std::string codice;
    {
        data::ScopedTable clienti("CLIENTI");
        data::ordAdd("CLIENTI");
        clients::Client c = clients::newClient();
        c.cliente = padTo(requester, 35);
        c.ragsoc[0] = c.cliente;
        if (clients::saveClient(*clienti, c, std::nullopt) != clients::SaveOutcome::Saved)
            fail("client", Status::invalid("CLIENTI", "not saved"));
        codice = clienti->text("CODICE");
    }
    {
        data::ScopedTable abbonam("ABBONAM");
        data::ordAdd("ABBONAM");
        for (int books = 0; books * 999 < tickets; ++books) {
            data::dbApp();
            abbonam->put("CLIENTE", codice);
            abbonam->put("DATA", kFirstDay.addDays(books));
            abbonam->put("TAGLIANDI", 999.0);
            abbonam->put("RESIDUI", 999.0);
            abbonam->commit();
            abbonam->unlock();
        }
    }
    fs::current_path(cwd);
}

}  // namespace drav::bench
