/*
 * Formats the letterhead lines and fills a Letterhead from the "Intestazione" section of a profile
 * file, keeping the default for every key that is not found.
 */
#include "util/Letterhead.h"

#include "util/Error.h"
#include "util/IniFile.h"

#include <optional>

namespace drav {

// The tax line is always written, even with an empty VAT number: vatNumber "123" and no chamber
// give "P.I. 123".
std::string Letterhead::taxLine() const {
    std::string line = "P.I. " + vatNumber;
    if (!chamber.empty()) line += " - C.C.I.A.A. " + chamber;
    return line;
}

std::string Letterhead::telephoneLine() const {
    return telephone.empty() ? std::string() : "Tel. " + telephone;
}

std::string Letterhead::addressLine() const {
    return fax.empty() ? address : address + " - Fax: " + fax;
}

Letterhead defaultLetterhead() {
    Letterhead l;
    l.name = "KOLT Software";
    return l;
}

Letterhead readLetterhead(const std::string& file) {
    Letterhead l = defaultLetterhead();
    std::optional<IniFile> ini;
    // An abandoned read, or a failure the handler lets pass, leaves the defaults. A missing file
    // loads as an empty profile and also leaves them.
    try {
        ini = IniFile::load(profilePath(file));
    } catch (const Abandoned&) {
        return l;
    }
    if (!ini) return l;
    const struct {
        const char* key;
        std::string Letterhead::*text;
    } keys[] = {
        {"NOME", &Letterhead::name},         {"TITOLARE", &Letterhead::owner},
        {"ATTIVITA", &Letterhead::activity}, {"PARTIVA", &Letterhead::vatNumber},
        {"CCIAA", &Letterhead::chamber},     {"TELEFONO", &Letterhead::telephone},
        {"INDIRIZZO", &Letterhead::address}, {"FAX", &Letterhead::fax},
        {"CITTA", &Letterhead::town},
    };
    for (const auto& k : keys)
        if (std::optional<std::string> v = ini->value("Intestazione", k.key)) l.*(k.text) = *v;
    return l;
}

}  // namespace drav
