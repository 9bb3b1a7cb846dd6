// Crash tests: a child station killed at a chosen write, the folder it
// leaves checked as the next start finds it.
//
// Every write of a table, memo or index file goes through the file layer's
// write hook; the child counts them and kills itself (SIGKILL: nothing runs
// after it, as after a power cut of the process) just before the n-th one.
// A first run that is never killed tells how many writes the operation
// makes, and the kill points are taken from that count, so every point is
// replayable by its number.
#pragma once

#include "data/os/File.h"
#include "tests/data/AdminRun.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace drav::test {

inline long& writesCounted() {
    static long n = 0;
    return n;
}

// In the child: counts every write from here on; kills the process just
// before write number killAt (from 1; 0: never).
inline void killAtWrite(long killAt) {
    writesCounted() = 0;
    data::setWriteFault([killAt](const std::string&, uint64_t, size_t, size_t*) {
        if (++writesCounted() == killAt) ::raise(SIGKILL);
        return 0;
    });
}

// The points to try out of `total` writes: the first ones, the last ones
// and an even spread between, at most about `most` of them.
inline std::vector<long> killPoints(long total, long most = 16) {
    std::vector<long> out;
    for (long n = 1; n <= total && n <= 3; ++n) out.push_back(n);
    const long step = std::max(1L, total / std::max(1L, most - 6));
    for (long n = 4; n <= total - 3; n += step) out.push_back(n);
    for (long n = std::max(4L, total - 2); n <= total; ++n) out.push_back(n);
    return out;
}

// Replaces every file of `to` by those of `from` (a saved copy of a data
// folder), temporary ones included.
inline void resetFolder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    for (const auto& e : fs::directory_iterator(to)) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(from))
        fs::copy(e.path(), fs::path(to) / e.path().filename(), fs::copy_options::recursive);
}

// drav-admin check on the folder: "" when it is sound, else its report.
inline std::string folderProblems(const std::string& dir) {
    std::string out;
    const int code = runCommand(adminPath() + " check " + dir + " 2>&1", &out);
    return code == 0 ? std::string() : (out.empty() ? std::string("check failed") : out);
}

}  // namespace drav::test
