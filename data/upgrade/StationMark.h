// Each running station's mark in the data folder, by which the next start
// knows that a station ended without closing its files (a kill, a power
// cut, a PC switched off).
//
// The mark is a file "<name>.RUN" in the data folder (the name made of the
// hundredths-of-a-day counter of getNewFName without its leading 0x7F), held
// open by its station with an exclusive lock on its byte 0 from the
// start-up to the end of the program, and removed at the end. It is made
// under a temporary name, locked, then renamed, so no other station ever
// sees it unlocked while its station lives.
//
// A mark whose lock is free at a start belongs to a station that died: it
// may have left a record written without its keys, keys of a record that
// was not written, or a blank record appended and never filled. The
// start-up then verifies every index against its table (createDb's
// verification) and runs the maintenance when anything does not match.
#pragma once

#include "data/Status.h"

#include <string>

namespace drav::data {

class StationMark {
public:
    StationMark() = default;
    ~StationMark();
    StationMark(const StationMark&) = delete;
    StationMark& operator=(const StationMark&) = delete;

    // Makes this station's mark in the folder and holds it; then removes
    // the marks of stations that died, and tells whether there was any
    // (found by this call or an earlier one: the program claims its mark
    // before its start-up clean-up, and asks again before its check).
    Status claim(const std::string& folder, bool* crashed);
    // Whether another station runs on the folder now (its mark is held).
    bool othersRunning(const std::string& folder) const;
    // Removes the mark (the program's end).
    void release();
    const std::string& path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
    bool m_crashed = false;
};

// The process's own mark (the program claims it at start and releases it
// at its end).
StationMark& stationMark();

}  // namespace drav::data
