// A station's data folder as the screen tests set it up: the program's
// tables made empty with their tags, an instance folder of its own, short
// lock waits.
#pragma once

#include <string>

namespace drav::test {

// Creates the program's table in the current folder, empty, with its tags.
void makeSchemaTable(const std::string& table);
// Makes dataFolder's instance folder instanceName current, with lock waits
// of 50 ms, two-digit years and a print margin of 5.
void prepareStation(const std::string& dataFolder, const std::string& instanceName);

}  // namespace drav::test
