// Sections: writing a file whole; the progressive; the export.
#include "invoicing/FatturaExport.h"

#include "data/access/OwnWaitMessage.h"
#include "data/os/File.h"
#include "invoicing/FatturaPA.h"
#include "util/IniFile.h"
#include "util/Text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace drav::invoicing {
namespace {

using namespace std::chrono_literals;

// The progressives are given out under the update byte of DRAV.CFG, which
// every rewrite of the file holds (the parameters form's save as well), so
// that no save of other settings puts back a progressive already taken.
constexpr uint64_t kProgressiveByte = kIniUpdateByte;
constexpr const char* kSection = "FatturaPA";
constexpr const char* kKey = "PROGRESSIVO";
constexpr long long kLastProgressive = 99999;
// The most refusals one message lists.
constexpr size_t kMostReasons = 20;

std::string writeFailure(const data::Status& s) {
    if (s.err() == ENOSPC) return "Spazio sul disco insufficiente per " + s.file() + ".";
    return "Impossibile scrivere " + s.file() + ": " + s.toString();
}

// ---- Writing a file whole ----------------------------------------------------

// Writes the bytes under the temporary name and gives them the final name
// once they are on the disk. "" when done, else why not.
std::string writeWhole(const std::string& temporary, const std::string& target,
                       const std::string& bytes,
                       data::File::Share share = data::File::Share::Exclusive) {
    data::File f;
    data::Status s = data::File::create(temporary, share, f);
    if (s) s = f.write(0, bytes.data(), bytes.size());
    if (s) s = f.sync();
    if (s) s = f.renameTo(target);
    if (s) return {};
    f.close();
    ::unlink(temporary.c_str());
    return writeFailure(s);
}

// ---- The progressive ---------------------------------------------------------

// Waits for the lock as every lock of a station waits: silently for three
// seconds, then behind the busy message.
void waitForLock(data::File& f) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < 3s) {
        if (f.lock(kProgressiveByte, 1, true)) return;
        std::this_thread::sleep_for(1ms);
    }
    data::OwnWaitMessage busy(QStringLiteral("Il sistema è momentaneamente occupato..."), {},
                              false);
    while (!f.lock(kProgressiveByte, 1, true)) std::this_thread::sleep_for(10ms);
}

bool sameFile(const data::File& f, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(f.fd(), &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string progressiveText(long long n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05lld", n);
    return buf;
}

std::optional<long long> takeProgressive(const std::string& file, std::string* problem) {
    const std::string path = profilePath(file);
    for (;;) {
        data::File f;
        data::Status s = data::File::open(path, data::File::Share::Shared, false, f);
        if (s.isBusy()) {  // a file held whole for a moment by another program
            std::this_thread::sleep_for(1ms);
            continue;
        }
        if (!s) {
            *problem = s.isNotFound() ? "Manca il file DRAV.CFG." : writeFailure(s);
            return std::nullopt;
        }
        waitForLock(f);
        // Another station replaced the file while this one waited: its
        // number is in the new file.
        if (!sameFile(f, path)) continue;

        uint64_t size = 0;
        std::string bytes;
        s = f.size(&size);
        if (s) {
            bytes.resize(size);
            s = f.readExact(0, bytes.data(), bytes.size());
        }
        if (!s) {
            *problem = "Impossibile leggere DRAV.CFG: " + s.toString();
            return std::nullopt;
        }
        IniFile ini = IniFile::parse(bytes);
        long long last = 0;
        if (std::optional<std::string> v = ini.value(kSection, kKey); v && !isBlank(*v)) {
            const std::string t = trimBoth(*v);
            char* end = nullptr;
            errno = 0;
            last = std::strtoll(t.c_str(), &end, 10);
            if (errno || *end || last < 0) {
                *problem =
                    "Chiave PROGRESSIVO della sezione [FatturaPA] di DRAV.CFG non valida: "
                    "deve essere l'ultimo progressivo usato, un numero.";
                return std::nullopt;
            }
        }
        if (last >= kLastProgressive) {
            *problem =
                "I progressivi dei file (chiave PROGRESSIVO della sezione [FatturaPA] di "
                "DRAV.CFG) sono esauriti.";
            return std::nullopt;
        }
        ini.setValue(kSection, kKey, std::to_string(last + 1));
        const std::string temporary = folderPart(path) +
                                      "\x7F"
                                      "FPA" +
                                      std::to_string(::getpid());
        // Shared: once renamed it is DRAV.CFG, which every station opens.
        if (std::string failure =
                writeWhole(temporary, path, ini.bytes(), data::File::Share::Shared);
            !failure.empty()) {
            *problem = failure;
            return std::nullopt;
        }
        return last + 1;
    }
}

ExportReport exportFatture(const std::vector<Invoice>& invoices, const std::string& folder,
                           const std::string& configFile) {
    ExportReport r;
    const SettingsReading reading = readFatturaSettings(configFile);
    if (!reading.settings) {
        r.refused = reading.problems;
        return r;
    }
    const FatturaSettings& settings = *reading.settings;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        r.failure = "Impossibile creare la cartella " + folder + ".";
        return r;
    }
    const std::string dir = folder.back() == '/' ? folder : folder + "/";
    for (const Invoice& invoice : invoices) {
        if (invoice.data.isEmpty()) continue;
        if (std::vector<std::string> p = fatturaProblems(invoice, settings); !p.empty()) {
            r.refused.insert(r.refused.end(), p.begin(), p.end());
            continue;
        }
        // A file of that name already there (a number given out by another
        // data folder of the same business, say) is never replaced: the
        // invoice takes the next number.
        std::string name;
        std::string progressive;
        do {
            std::string problem;
            const std::optional<long long> n = takeProgressive(configFile, &problem);
            if (!n) {
                r.failure = problem;
                return r;
            }
            progressive = progressiveText(*n);
            name = fatturaFileName(settings, progressive);
        } while (std::filesystem::exists(dir + name, ec));
        const std::string failure = writeWhole(dir + "." + name + ".tmp", dir + name,
                                               fatturaXml(invoice, settings, progressive));
        if (!failure.empty()) {
            r.failure = failure;
            return r;
        }
        r.files.push_back(name);
    }
    return r;
}

std::string exportMessage(const ExportReport& r, const std::string& folder) {
    std::string m = r.files.size() == 1
                        ? std::string("1 fattura elettronica scritta")
                        : std::to_string(r.files.size()) + " fatture elettroniche scritte";
    m += " nella cartella " + folder + ".";
    if (!r.failure.empty()) m += ";Esportazione interrotta: " + r.failure;
    if (!r.refused.empty()) {
        m += ";Non esportate:";
        // A box taller than the screen would hide its own button.
        const size_t shown = r.refused.size() <= kMostReasons ? r.refused.size() : kMostReasons - 1;
        for (size_t i = 0; i < shown; ++i) {
            std::string line = r.refused[i];
            for (char& c : line)
                if (c == ';') c = ',';
            m += ";" + line;
        }
        if (shown < r.refused.size())
            m += ";... e altri " + std::to_string(r.refused.size() - shown) +
                 " motivi (drav-admin fatturapa li elenca tutti).";
    }
    return m;
}

}  // namespace drav::invoicing
