// The SQLite side of the benchmarks: statements that end the benchmark on
// an error, and the runs table as SQLite holds it (the same columns, and
// the same three orders as the tags, with the same conditions).
#pragma once

#include "bench/CorseRuns.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace drav::bench {

inline void sql(sqlite3* db, const std::string& text) {
    char* err = nullptr;
    if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", text.c_str(), err ? err : "");
        std::exit(1);
    }
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", text, sqlite3_errmsg(db));
        std::exit(1);
    }
    return st;
}

// Runs a statement that returns no row, ready for its next bindings.
inline void execute(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_reset(st);
}

inline const char* const kSqlTable =
    "CREATE TABLE corse(numero INTEGER, data TEXT, ora TEXT, cliente TEXT, mittente TEXT, "
    "indmitt TEXT, citmitt TEXT, notmitt TEXT, destinat TEXT, inddest TEXT, citdest TEXT, "
    "teldest TEXT, notdest TEXT, buoni INTEGER, numbuono TEXT, pony1 TEXT, importo1 REAL, "
    "pony2 TEXT, importo2 REAL, contanti INTEGER, impcont REAL, consegnata INTEGER, fax INTEGER, "
    "sospeso INTEGER)";
inline const char* const kSqlInsert =
    "INSERT INTO corse VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
inline const char* const kSqlIndexes[] = {
    "CREATE INDEX corse_tag ON corse(data, numero) WHERE numero <> 0",
    "CREATE INDEX future_tag ON corse(data, ora) WHERE numero = 0",
    "CREATE INDEX sospesi_tag ON corse(sospeso DESC, data, numero)",
};

// Binds the run to kSqlInsert's parameters.
inline void bindRun(sqlite3_stmt* st, const RunRow& row) {
    auto text = [&](int col, const std::string& v) {
        sqlite3_bind_text(st, col, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    };
    sqlite3_bind_int(st, 1, row.numero);
    text(2, row.data.dtos());
    sqlite3_bind_text(st, 3, row.ora, 5, SQLITE_TRANSIENT);
    text(4, row.cliente);
    text(5, row.mittente);
    text(6, row.indmitt);
    text(7, row.citmitt);
    text(8, row.notmitt);
    text(9, row.destinat);
    text(10, row.inddest);
    text(11, row.citdest);
    text(12, row.teldest);
    text(13, row.notdest);
    sqlite3_bind_int(st, 14, row.buoni);
    text(15, row.numbuono);
    text(16, row.pony1);
    sqlite3_bind_double(st, 17, row.importo1);
    text(18, row.pony2);
    sqlite3_bind_double(st, 19, row.importo2);
    sqlite3_bind_int(st, 20, row.contanti);
    sqlite3_bind_double(st, 21, row.impcont);
    sqlite3_bind_int(st, 22, row.consegnata);
    sqlite3_bind_int(st, 23, row.fax);
    sqlite3_bind_int(st, 24, row.sospeso);
}

}  // namespace drav::bench
