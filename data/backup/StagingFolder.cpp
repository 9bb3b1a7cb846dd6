// The staging folder of a restore (see StagingFolder.h).
//
//   1. Opening and removing
//   2. Commit: save the old files, move the new ones in, undo on failure
//   3. Sweeping stale folders
#include "data/backup/StagingFolder.h"

#include "util/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <utility>

namespace drav::data {
namespace {

constexpr const char* kLockName = "LOCK";
constexpr const char* kOldFolder = "OLD";
constexpr const char* kJournalName = "JOURNAL";

StagingFolder::RenameFault& renameFault() {
    static StagingFolder::RenameFault f;
    return f;
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The names of the files to move, one a line, on the disk before the
// first move.
Status writeJournal(const std::string& folder, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += n + "\n";
    File f;
    const std::string path = folder + "/" + kJournalName;
    if (Status s = File::create(path, File::Share::Exclusive, f); !s) return s;
    if (Status s = f.write(0, text.data(), text.size()); !s) return s;
    if (Status s = f.sync(); !s) return s;
    syncFolder(folder);
    return Status::ok();
}

// Finishes the moves of a restore that stopped after its journal was
// written: every unpacked file still in the folder goes to its place.
void finishMoves(const std::string& folder, const std::string& dataFolder) {
    std::ifstream in(folder + "/" + kJournalName);
    if (!in) return;
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('/') == std::string::npos) names.push_back(line);
    for (const std::string& n : names) {
        const std::string from = folder + "/" + n;
        if (::access(from.c_str(), F_OK) == 0)
            (void)::rename(from.c_str(), (dataFolder + "/" + n).c_str());
    }
    syncFolder(dataFolder);
}

}  // namespace

// ---- 1. Opening and removing ----------------------------------------------

StagingFolder::~StagingFolder() {
    remove();
}

Status StagingFolder::open(const std::string& dataFolder) {
    remove();
    std::string base = dataFolder.empty() ? "." : dataFolder;
    // getNewFName() never repeats within this process; another station
    // restoring in the same hundredth of a second gets EEXIST and a new try.
    // Another station's sweep may take the new folder away while it is
    // still empty, before its LOCK is made: then a new one is made.
    for (int attempt = 0; attempt < 20 && !m_lock.isOpen(); ++attempt) {
        std::string path = base + "/" + getNewFName();
        if (::mkdir(path.c_str(), 0700) != 0) {
            if (errno != EEXIST) return Status::ioError(path, errno, "cannot create folder");
            continue;
        }
        m_dataFolder = base;
        m_path = path;
        Status s = File::create(m_path + "/" + kLockName, File::Share::Exclusive, m_lock);
        if (s) break;
        m_path.clear();
        if (!s.isNotFound()) {
            ::rmdir(path.c_str());
            return s;
        }
    }
    if (!m_lock.isOpen()) return Status::ioError(base, EEXIST, "cannot create folder");
    if (::mkdir((m_path + "/" + kOldFolder).c_str(), 0700) != 0) {
        Status s = Status::ioError(m_path, errno, "cannot create folder");
        remove();
        return s;
    }
    return Status::ok();
}

void StagingFolder::remove() {
    m_lock.close();
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);  // never follows links
    m_path.clear();
}

// ---- 2. Commit --------------------------------------------------------------

StagingFolder::RenameFault StagingFolder::TEST_setRenameFault(RenameFault fault) {
    return std::exchange(renameFault(), std::move(fault));
}

Status StagingFolder::commit(const std::vector<std::string>& names,
                             const std::function<void()>& beforeFirstMove) {
    namespace fs = std::filesystem;
    const std::string oldFolder = m_path + "/" + kOldFolder + "/";
    auto target = [&](const std::string& name) { return m_dataFolder + "/" + name; };

    // No station may work on a file about to be replaced: each is held
    // exclusively until the new one is in its place, and one that another
    // station has open stops the restore before anything moved.
    std::vector<File> held(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        Status s = File::open(target(names[i]), File::Share::Exclusive, false, held[i]);
        if (s.isBusy()) return s;
    }

    // First keep every table about to be replaced, without touching the data
    // folder: a hard link costs nothing; where the disk has none, a copy.
    std::vector<bool> existed(names.size(), false);
    for (size_t i = 0; i < names.size(); ++i) {
        struct stat st;
        if (::lstat(target(names[i]).c_str(), &st) != 0) {
            if (errno == ENOENT) continue;
            return Status::ioError(target(names[i]), errno, "cannot read file status");
        }
        existed[i] = true;
        std::string saved = oldFolder + names[i];
        if (::link(target(names[i]).c_str(), saved.c_str()) == 0) continue;
        int err = errno;
        std::error_code ec;
        if (!S_ISREG(st.st_mode) || !fs::copy_file(target(names[i]), saved, ec))
            return Status::ioError(target(names[i]), ec ? ec.value() : err, "cannot keep file");
    }

    // The journal: from here on the moves are finished by the next start's
    // sweep should this process stop half way (the unpacked files are whole
    // and on the disk already), so the folder never keeps a mixture of
    // restored and old tables.
    if (Status s = writeJournal(m_path, names); !s) return s;
    if (beforeFirstMove) beforeFirstMove();

    // Then move the new files in, each rename replacing its table at once.
    for (size_t i = 0; i < names.size(); ++i) {
        int err = renameFault() ? renameFault()(target(names[i])) : 0;
        if (err == 0 && ::rename(filePath(names[i]).c_str(), target(names[i]).c_str()) != 0)
            err = errno;
        if (err == 0) continue;
        // Undo, last first: a new table goes, a replaced one comes back.
        for (size_t j = i; j-- > 0;) {
            if (existed[j])
                ::rename((oldFolder + names[j]).c_str(), target(names[j]).c_str());
            else
                ::unlink(target(names[j]).c_str());
        }
        syncFolder(m_dataFolder);
        ::unlink((m_path + "/" + kJournalName).c_str());
        syncFolder(m_path);
        return Status::ioError(target(names[i]), err, "cannot move restored file into place");
    }
    syncFolder(m_dataFolder);
    ::unlink((m_path + "/" + kJournalName).c_str());
    syncFolder(m_path);
    return Status::ok();
}

// ---- 3. Sweeping stale folders -----------------------------------------------

void sweepStaleStaging(const std::string& dataFolder) {
    std::string base = dataFolder.empty() ? "." : dataFolder;
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(base.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (static_cast<unsigned char>(e->d_name[0]) != 0x7F) continue;
            std::string path = base + "/" + e->d_name;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) found.push_back(path);
        }
        ::closedir(dir);
    }
    for (const std::string& path : found) {
        File lock;
        Status s = File::open(path + "/" + kLockName, File::Share::Exclusive, true, lock);
        if (s.isNotFound()) {
            ::rmdir(path.c_str());  // only an empty folder: one that never held a restore
            continue;
        }
        if (!s) continue;  // its restore is still running
        finishMoves(path, base);
        lock.close();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
}

}  // namespace drav::data
