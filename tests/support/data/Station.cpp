/*
 * Sets up a station's data for tests: empty tables made from the schema with their tags built,
 * then the process-wide instance folder, lock wait, date format and print margin.
 */
#include "tests/support/data/Station.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/dbf/TableFile.h"
#include "data/schema/Schema.h"
#include "util/Paths.h"
#include "util/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>

namespace drav::test {

void makeSchemaTable(const std::string& table) {
    const data::TableDef* def = data::findTable(table);
    ASSERT_NE(def, nullptr) << table;
    ASSERT_TRUE(data::TableFile::create(table + ".DBF", def->fields));
    data::dbOpen(true, table, {}, false);
    for (const std::string& tag : def->tags) {
        const data::TagDef* t = data::findTag(tag);
        // Each tag's condition is set just before its build so that it applies to that tag.
        data::ordCondSet(t->conditionText);
        data::ordBuild(t->name, t->keyExpression);
    }
    data::dbClose();
}

void prepareStation(const std::string& dataFolder, const std::string& instanceName) {
    // The result of mkdir goes unchecked, so a folder left by an earlier run is reused.
    const std::string instance = dataFolder + "/" + instanceName + "/";
    ::mkdir(instance.c_str(), 0700);
    setInstanceFolder(instance);
    data::TEST_setLockQuietPeriod(std::chrono::milliseconds(50));
    setDateFormat(DateFormat::TwoDigitYear);
    setPrintMargin(5);
}

}  // namespace drav::test
