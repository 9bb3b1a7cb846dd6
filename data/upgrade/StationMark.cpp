// Each running station's mark in the data folder (see StationMark.h).
#include "data/upgrade/StationMark.h"

#include "util/FileHelpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace drav::data {
namespace {

constexpr const char* kExtension = ".RUN";

bool lockByte0(int fd, short type, int cmd) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, cmd, &fl) == 0 && (cmd != F_OFD_GETLK || fl.l_type == F_UNLCK);
}

bool isMark(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, kExtension) == 0 &&
           static_cast<unsigned char>(name[0]) != 0x7F;
}

// The station marks in the folder, other than own.
std::vector<std::string> marksIn(const std::string& base, const std::string& own) {
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(base.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string path = base + "/" + e->d_name;
            if (isMark(e->d_name) && path != own) found.push_back(std::move(path));
        }
        ::closedir(dir);
    }
    return found;
}

}  // namespace

StationMark::~StationMark() {
    // Left as it is: the program's end releases it; a mark whose holder
    // goes without releasing it is what the next start looks for.
    if (m_fd >= 0) ::close(m_fd);
}

Status StationMark::claim(const std::string& folder, bool* crashed) {
    *crashed = m_crashed;
    const std::string base = folder.empty() ? "." : folder;
    // A station of an earlier release may sweep the temporary name away
    // before it is renamed: then another name is tried.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const std::string unique = getNewFName();  // 0x7F and digits
        const std::string temp = base + "/" + unique + kExtension;
        const std::string path = base + "/" + unique.substr(1) + kExtension;
        int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && attempt < 20) continue;
        if (fd < 0) return Status::ioError(temp, errno, "cannot create file");
        if (!lockByte0(fd, F_WRLCK, F_OFD_SETLK) || ::rename(temp.c_str(), path.c_str()) != 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            if (err == ENOENT && attempt < 20) continue;
            return Status::ioError(path, err, "cannot create file");
        }
        m_fd = fd;
        m_path = path;
    }
    for (const std::string& path : marksIn(base, m_path)) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // Free: its station is gone. The mark goes only once this station
        // holds the lock itself, so two stations starting together never
        // both count one crash, nor remove a mark being made.
        const bool free = lockByte0(fd, F_WRLCK, F_OFD_GETLK);
        if (free) {
            ::close(fd);
            int rw = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            if (rw < 0) continue;
            if (lockByte0(rw, F_WRLCK, F_OFD_SETLK)) {
                if (::unlink(path.c_str()) == 0) *crashed = m_crashed = true;
            }
            ::close(rw);
            continue;
        }
        ::close(fd);
    }
    return Status::ok();
}

bool StationMark::othersRunning(const std::string& folder) const {
    const std::string base = folder.empty() ? "." : folder;
    for (const std::string& path : marksIn(base, m_path)) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const bool free = lockByte0(fd, F_WRLCK, F_OFD_GETLK);
        ::close(fd);
        if (!free) return true;
    }
    return false;
}

void StationMark::release() {
    if (m_fd < 0) return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
    m_crashed = false;
}

StationMark& stationMark() {
    static StationMark mark;
    return mark;
}

}  // namespace drav::data
