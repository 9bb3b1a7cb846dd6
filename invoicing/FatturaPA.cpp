// Sections: text; the issuer's settings; the amounts; the file.
#include "invoicing/FatturaPA.h"

#include "invoicing/InvoiceRules.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/Settings.h"
#include "util/Text.h"
#include "util/Value.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace drav::invoicing {
namespace {

// ---- Text ------------------------------------------------------------------

// The plain letters for the characters of the code page beyond Latin-1.
const char* plainFor(char16_t c) {
    // Reached from latinText only for characters above 0xFF: each case is a code-page character
    // with no Latin-1 form and gets plain ASCII letters, and any other character becomes one
    // blank, so the text stays within Latin-1.
    switch (c) {
        case u'\u20AC':
            return "EUR";
        case u'\u201A':
            return ",";
        case u'\u0192':
            return "f";
        case u'\u201E':
            return "\"";
        case u'\u2026':
            return "...";
        case u'\u2020':
            return "+";
        case u'\u2021':
            return "++";
        case u'\u02C6':
            return "^";
        case u'\u2030':
            return "o/oo";
        case u'\u0160':
            return "S";
        case u'\u2039':
            return "<";
        case u'\u0152':
            return "OE";
        case u'\u017D':
            return "Z";
        case u'\u2018':
            return "'";
        case u'\u2019':
            return "'";
        case u'\u201C':
            return "\"";
        case u'\u201D':
            return "\"";
        case u'\u2022':
            return "-";
        case u'\u2013':
            return "-";
        case u'\u2014':
            return "-";
        case u'\u02DC':
            return "~";
        case u'\u2122':
            return "TM";
        case u'\u0161':
            return "s";
        case u'\u203A':
            return ">";
        case u'\u0153':
            return "oe";
        case u'\u017E':
            return "z";
        case u'\u0178':
            return "Y";
        default:
            return " ";
    }
}

// Works byte by byte: the five XML-reserved characters become entities, and every other byte
// passes unchanged, including each byte of a multi-byte UTF-8 character, since none of those
// equals a reserved one. Example: "A&B" gives "A&amp;B".
std::string escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The number of characters of UTF-8 text.
size_t length(std::string_view utf8) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so each UTF-8 character counts
    // once: "città" is 6 bytes and 5 characters.
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// At most max characters, cut at the last blank that keeps whole words.
std::string cutAtWord(const std::string& utf8, size_t max) {
    // Keeps max+1 characters so that a blank just past the limit still ends a word, then cuts at
    // the last blank, or hard at max when there is none or it is at index 0. Example: "ABC DEF"
    // with max 5 keeps "ABC DE", cuts at index 3 and gives "ABC".
    QString text = QString::fromStdString(utf8);
    if (text.size() <= static_cast<qsizetype>(max)) return utf8;
    text.truncate(static_cast<qsizetype>(max) + 1);
    const qsizetype blank = text.lastIndexOf(u' ');
    text.truncate(blank > 0 ? blank : static_cast<qsizetype>(max));
    return text.trimmed().toStdString();
}

// An empty string is not all digits here, so a blank value fails the checks that use this.
bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Holds for an empty string; the callers check the length separately.
bool capitalsOrDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

// Blanks (and the dots or dashes some write inside codes) taken out,
// letters in capitals.
std::string compactCode(std::string_view text) {
    // Example: " it-01.234 " gives "IT01234".
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '.' && c != '-') out += upperAscii(c);
    return out;
}

// Writes two decimals from an integer count of hundredths, with no floating point: the sign is
// written apart and the digits come from the absolute value, so -5 gives "-0.05" and 12345 gives
// "123.45". Quantities and rates held in hundredths go through here too.
std::string amount(long long cents) {
    const long long a = std::llabs(cents);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100);
    return buf;
}

std::string isoDate(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return buf;
}

// ---- The issuer's settings ---------------------------------------------------

constexpr const char* kRegimes[] = {"RF01", "RF02", "RF04", "RF05", "RF06", "RF07",
                                    "RF08", "RF09", "RF10", "RF11", "RF12", "RF13",
                                    "RF14", "RF15", "RF16", "RF17", "RF18", "RF19"};

bool knownPaymentMethod(std::string_view m) {
    // Exactly "MP" followed by two digits from 01 to 23: "MP05" passes, while "MP5" and "MP24"
    // fail.
    if (m.size() != 4 || m.substr(0, 2) != "MP" || !allDigits(m.substr(2))) return false;
    const int n = std::atoi(std::string(m.substr(2)).c_str());
    return n >= 1 && n <= 23;
}

std::string missing(const char* section, const char* key, const char* what) {
    return std::string("Manca la chiave ") + key + " (" + what + ") nella sezione [" + section +
           "] di DRAV.CFG.";
}

std::string invalid(const char* section, const char* key, const std::string& why) {
    return std::string("Chiave ") + key + " della sezione [" + section +
           "] di DRAV.CFG non valida: " + why + ".";
}

}  // namespace

// Decodes the table's code-page bytes and brings each character into Latin-1: control characters
// (below 0x20, and 0x7F to 0x9F) become blanks, characters above 0xFF take plainFor's letters, and
// the result is trimmed. An all-blank field thus gives "", which the callers take as missing.
std::string latinText(std::string_view tableBytes) {
    const QString text = fromCp1252(tableBytes);
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            out += u' ';
        else if (u > 0xFF)
            out += QString::fromLatin1(plainFor(u));
        else
            out += c;
    }
    return out.trimmed().toStdString();
}

// The last digit checks the first ten: digits at even indexes add as they are, and those at odd
// indexes are doubled, with 9 taken off above 9. The check digit is (10 - sum mod 10) mod 10. For
// "12345678903" the sum is 47, so 3 is required.
bool validItalianVat(std::string_view d) {
    if (d.size() != 11 || !allDigits(d)) return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int v = d[i] - '0';
        if (i % 2 == 1) {
            v *= 2;
            if (v > 9) v -= 9;
        }
        sum += v;
    }
    return (10 - sum % 10) % 10 == d[10] - '0';
}

// Every key is read even after a problem, so one call lists all of them; settings are given only
// when the list is empty. NAZIONE, CODFISC, REGIME and PAGAMENTO may be absent and then keep
// FatturaSettings' defaults. PROVINCIA is required only for IT, and the others always.
SettingsReading readFatturaSettings(const IniFile& cfg) {
    SettingsReading r;
    FatturaSettings s;
    // A key that is present but blank counts as absent.
    auto value = [&](const char* section, const char* key) -> std::optional<std::string> {
        std::optional<std::string> v = cfg.value(section, key);
        if (v && isBlank(*v)) v.reset();
        return v;
    };
    constexpr const char* kHead = "Intestazione";
    constexpr const char* kOwn = "FatturaPA";

    // The country is read first because the PARTIVA check depends on it.
    if (auto v = value(kOwn, "NAZIONE")) {
        s.country = compactCode(*v);
        if (s.country.size() != 2 || !std::all_of(s.country.begin(), s.country.end(),
                                                  [](char c) { return c >= 'A' && c <= 'Z'; }))
            r.problems.push_back(invalid(kOwn, "NAZIONE", "servono due lettere, come IT"));
    }
    if (auto v = value(kHead, "PARTIVA")) {
        s.vatNumber = compactCode(*v);
        // A leading country code is removed only when at least two characters would remain: with
        // IT, "IT12345678903" gives "12345678903".
        if (s.vatNumber.rfind(s.country, 0) == 0 && s.vatNumber.size() > s.country.size() + 1)
            s.vatNumber.erase(0, s.country.size());
        // Italian numbers must pass the check digit, while other countries only need at most 28
        // capitals or digits.
        if (s.country == "IT" ? !validItalianVat(s.vatNumber)
                              : s.vatNumber.size() > 28 || !capitalsOrDigits(s.vatNumber))
            r.problems.push_back(invalid(kHead, "PARTIVA",
                                         "la partita IVA deve avere 11 cifre con la cifra di "
                                         "controllo esatta"));
    } else {
        r.problems.push_back(missing(kHead, "PARTIVA", "partita IVA"));
    }
    if (auto v = value(kOwn, "CODFISC")) {
        s.fiscalCode = compactCode(*v);
        if ((s.fiscalCode.size() != 11 && s.fiscalCode.size() != 16) ||
            !capitalsOrDigits(s.fiscalCode))
            r.problems.push_back(
                invalid(kOwn, "CODFISC", "il codice fiscale ha 11 o 16 caratteri"));
    }
    if (auto v = value(kHead, "NOME")) {
        // The 80-character limit is counted after conversion, in characters rather than bytes.
        s.name = latinText(*v);
        if (length(s.name) > 80)
            r.problems.push_back(invalid(kHead, "NOME", "al massimo 80 caratteri"));
    } else {
        r.problems.push_back(missing(kHead, "NOME", "ragione sociale"));
    }
    if (auto v = value(kOwn, "REGIME")) {
        // Compacting first lets "rf 01" match "RF01".
        s.regime = compactCode(*v);
        if (std::find(std::begin(kRegimes), std::end(kRegimes), s.regime) == std::end(kRegimes))
            r.problems.push_back(invalid(kOwn, "REGIME", "regime fiscale da RF01 a RF19"));
    }
    // The required address texts of section FatturaPA are converted like the name and held to 60
    // characters.
    auto text = [&](const char* key, const char* what, std::string& into) {
        if (auto v = value(kOwn, key)) {
            into = latinText(*v);
            if (length(into) > 60)
                r.problems.push_back(invalid(kOwn, key, "al massimo 60 caratteri"));
        } else {
            r.problems.push_back(missing(kOwn, key, what));
        }
    };
    text("INDIRIZZO", "via e numero civico della sede", s.street);
    if (auto v = value(kOwn, "CAP")) {
        // The CAP is only trimmed, not compacted, so "00 100" fails.
        s.cap = trimBoth(*v);
        if (s.cap.size() != 5 || !allDigits(s.cap))
            r.problems.push_back(invalid(kOwn, "CAP", "il CAP ha 5 cifre"));
    } else {
        r.problems.push_back(missing(kOwn, "CAP", "CAP della sede"));
    }
    text("COMUNE", "comune della sede", s.town);
    // When it is given, the province must be two capitals whatever the country; it is required
    // only for IT.
    if (auto v = value(kOwn, "PROVINCIA")) {
        s.province = compactCode(*v);
        if (s.province.size() != 2 || !std::all_of(s.province.begin(), s.province.end(),
                                                   [](char c) { return c >= 'A' && c <= 'Z'; }))
            r.problems.push_back(invalid(kOwn, "PROVINCIA", "la sigla ha due lettere"));
    } else if (s.country == "IT") {
        r.problems.push_back(missing(kOwn, "PROVINCIA", "sigla della provincia della sede"));
    }
    if (auto v = value(kOwn, "PAGAMENTO")) {
        s.paymentMethod = compactCode(*v);
        if (!knownPaymentMethod(s.paymentMethod))
            r.problems.push_back(
                invalid(kOwn, "PAGAMENTO", "modalità di pagamento da MP01 a MP23"));
    }

    // Read without the blank filter and decoded by decodeSettingValue; the rate must be a number
    // strictly between 0 and 100 and is kept in hundredths: 22 gives 2200, and 4.5 gives 450.
    const std::optional<std::string> iva = cfg.value("Vars", "CFG_IVA");
    if (!iva) {
        r.problems.push_back(missing("Vars", "CFG_IVA", "aliquota IVA"));
    } else {
        const Value rate = decodeSettingValue(*iva);
        if (!isNumber(rate) || std::get<double>(rate) <= 0 || std::get<double>(rate) >= 100)
            r.problems.push_back(invalid("Vars", "CFG_IVA", "l'aliquota IVA va da 1 a 99"));
        else
            s.rateHundredths = std::llround(std::get<double>(rate) * 100);
    }
    if (r.problems.empty()) r.settings = s;
    return r;
}

SettingsReading readFatturaSettings(const std::string& file) {
    std::optional<IniFile> ini;
    bool existed = false;
    try {
        ini = IniFile::load(profilePath(file), &existed);
    } catch (const Abandoned&) {
        ini.reset();  // the error handler has said why
    }
    // A file that did not exist and a load that failed give the same single problem and no
    // settings, so exportFatture refuses every invoice with that one line.
    if (!ini || !existed) return {std::nullopt, {"Impossibile leggere DRAV.CFG."}};
    return readFatturaSettings(*ini);
}

// ---- The amounts ---------------------------------------------------------------

long long roundHalfAway(long long n, long long d) {
    // Divides while rounding halves away from zero, using the absolute value: n=250, d=100 gives
    // (500+100)/200 = 3, n=-250 gives -3, and n=249 gives 2.
    const long long q = (std::llabs(n) * 2 + d) / (2 * d);
    return n < 0 ? -q : q;
}

// Works in integers: quantity in hundredths, price in cents, and the line total rounded from their
// product over 100. Example: quantity 1.5 at 10.33 gives 150×1033 = 154950, which rounds to 1550
// cents.
FatturaAmounts fatturaAmounts(const Invoice& invoice, long long rateHundredths) {
    FatturaAmounts a;
    for (const InvoiceLine& l : invoice.lines) {
        FatturaLine line;
        line.quantityHundredths = std::llround(l.quant * 100);
        line.priceCents = std::llround(l.impor * 100);
        line.totalCents = roundHalfAway(line.quantityHundredths * line.priceCents, 100);
        line.description = latinText(printedDescription(l.descr));
        // A line with neither text nor amount is left out; one with an amount but no text gets
        // kLineWithoutDescription, so no description in the file is empty.
        if (line.description.empty() && line.totalCents == 0) continue;
        if (line.description.empty()) line.description = kLineWithoutDescription;
        // With a price but no quantity the line states 0 × price, so that its
        // total of 0 follows from what it shows.
        line.writeQuantity = line.quantityHundredths != 0 || line.priceCents != 0;
        // A '#' anywhere in the stored description makes the line exempt: rate 0, and nature N1 in
        // the file.
        line.exempt = l.descr.find('#') != std::string::npos;
        line.rateHundredths = line.exempt ? 0 : rateHundredths;
        a.lines.push_back(line);

        // Summaries are grouped only by exemption, and every taxed line carries the same rate, so
        // there are at most two: taxed and exempt.
        auto s = std::find_if(a.summaries.begin(), a.summaries.end(),
                              [&](const FatturaSummary& x) { return x.exempt == line.exempt; });
        if (s == a.summaries.end()) {
            a.summaries.push_back({line.rateHundredths, line.exempt, 0, 0});
            s = a.summaries.end() - 1;
        }
        s->taxableCents += line.totalCents;
    }
    // Puts the taxed summary before the exempt one.
    std::stable_sort(
        a.summaries.begin(), a.summaries.end(),
        [](const FatturaSummary& x, const FatturaSummary& y) { return !x.exempt && y.exempt; });
    for (FatturaSummary& s : a.summaries) {
        // Tax is rounded once per summary, not per line: 1550 cents at 2200 hundredths gives
        // 3410000, which over 10000 is 341 cents. The document total adds each taxable amount and
        // its tax.
        s.taxCents = s.exempt ? 0 : roundHalfAway(s.taxableCents * s.rateHundredths, 10000);
        a.totalCents += s.taxableCents + s.taxCents;
    }
    return a;
}

// ---- The file ------------------------------------------------------------------

std::string invoiceLabel(const Invoice& f) {
    return "Fattura n. " + std::to_string(static_cast<long long>(f.numero)) + " del " +
           f.data.toText(DateFormat::TwoDigitYear);
}

namespace {

// The customer's number: a VAT number (11 digits) or a fiscal code (16
// characters); nothing when it is neither.
struct CustomerId {
    std::string vat, fiscalCode;
};

// Only an "IT" prefix on a 13-character code is taken off. At most one field is filled: a VAT
// number must pass the check digit, while a 16-character code is only checked for capitals and
// digits.
std::optional<CustomerId> customerId(const std::string& partiva) {
    std::string code = compactCode(partiva);
    if (code.size() == 13 && code.rfind("IT", 0) == 0) code.erase(0, 2);
    if (code.size() == 11 && validItalianVat(code)) return CustomerId{code, {}};
    if (code.size() == 16 && capitalsOrDigits(code)) return CustomerId{{}, code};
    return std::nullopt;
}

std::string customerName(const Invoice& f) {
    std::string name;
    // The company name lines are converted, the empty ones skipped, and the rest joined by single
    // blanks, then cut at a word to 80 characters.
    for (const std::string& line : f.ragsoc) {
        const std::string t = latinText(line);
        if (t.empty()) continue;
        if (!name.empty()) name += ' ';
        name += t;
    }
    return cutAtWord(name, 80);
}

std::string element(const char* tag, const std::string& text) {
    // Only the text is escaped; the tag goes in as given, so it must be a literal name.
    return std::string("<") + tag + ">" + escaped(text) + "</" + tag + ">";
}

}  // namespace

// Checks the invoice's own data, not the settings. Each failed check adds a message prefixed with
// the invoice label, so one invoice can give several lines. An empty list means the invoice can be
// written.
std::vector<std::string> fatturaProblems(const Invoice& f, const FatturaSettings& settings) {
    std::vector<std::string> out;
    const std::string label = invoiceLabel(f) + ": ";
    if (isBlank(f.partiva))
        out.push_back(label + "il cliente non ha partita IVA né codice fiscale (campo PARTIVA).");
    else if (!customerId(f.partiva))
        out.push_back(label + "\"" + latinText(f.partiva) +
                      "\" non è una partita IVA di 11 cifre valida né un codice fiscale di 16 "
                      "caratteri (campo PARTIVA).");
    if (customerName(f).empty())
        out.push_back(label + "manca la ragione sociale del cliente (campo RAGSOC1).");
    if (latinText(f.indirizzo).empty())
        out.push_back(label + "manca l'indirizzo del cliente (campo INDIRIZZO).");
    const std::string cap = trimBoth(f.cap);
    if (cap.size() != 5 || !allDigits(cap))
        out.push_back(label + "il CAP del cliente manca o non ha 5 cifre (campo CAP).");
    if (latinText(f.citta).empty())
        out.push_back(label + "manca il comune del cliente (campo CITTA).");
    const std::string province = compactCode(f.provincia);
    // A blank province is allowed; only a non-blank one must be two capitals.
    if (!province.empty() &&
        (province.size() != 2 || !std::all_of(province.begin(), province.end(),
                                              [](char c) { return c >= 'A' && c <= 'Z'; })))
        out.push_back(label +
                      "la provincia del cliente non è una sigla di due lettere (campo "
                      "PROVINCIA).");
    // Uses the same fatturaAmounts as fatturaXml, so "no lines" means every line was left out
    // there.
    if (fatturaAmounts(f, settings.rateHundredths).lines.empty())
        out.push_back(label + "la fattura non ha righe.");
    return out;
}

std::string fatturaFileName(const FatturaSettings& settings, const std::string& progressive) {
    // With IT, 12345678903 and progressive "00007" this gives "IT12345678903_00007.xml".
    return settings.country + settings.vatNumber + "_" + progressive + ".xml";
}

std::string fatturaXml(const Invoice& f, const FatturaSettings& s, const std::string& progressive) {
    const FatturaAmounts amounts = fatturaAmounts(f, s.rateHundredths);
    // Expects an invoice that fatturaProblems passed; value_or only keeps the code going with
    // empty fields otherwise.
    const CustomerId id = customerId(f.partiva).value_or(CustomerId{});
    std::string x;
    // Each element goes on its own line, indented two blanks per depth level.
    auto line = [&x](int depth, const std::string& text) {
        x.append(static_cast<size_t>(depth) * 2, ' ');
        x += text;
        x += '\n';
    };
    // Rates are held in hundredths like amounts, so 2200 is written 22.00.
    auto rate = [](long long hundredths) { return amount(hundredths); };
    auto sede = [&](int depth, const std::string& street, const std::string& cap,
                    const std::string& town, const std::string& province,
                    const std::string& country) {
        line(depth, "<Sede>");
        line(depth + 1, element("Indirizzo", street));
        line(depth + 1, element("CAP", cap));
        line(depth + 1, element("Comune", town));
        if (!province.empty()) line(depth + 1, element("Provincia", province));
        line(depth + 1, element("Nazione", country));
        line(depth, "</Sede>");
    };

    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    line(0,
         "<p:FatturaElettronica versione=\"FPR12\" "
         "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
         "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    line(1, "<FatturaElettronicaHeader>");
    line(2, "<DatiTrasmissione>");
    // The transmitter is the issuer itself, identified by its own country and VAT number.
    line(3, "<IdTrasmittente>" + element("IdPaese", s.country) + element("IdCodice", s.vatNumber) +
                "</IdTrasmittente>");
    // The same progressive that names the file, so the name and the content agree.
    line(3, element("ProgressivoInvio", progressive));
    line(3, element("FormatoTrasmissione", "FPR12"));
    // Seven zeros: the exchange system delivers to the channel the customer
    // registered, or to the customer's tax drawer.
    line(3, element("CodiceDestinatario", "0000000"));
    line(2, "</DatiTrasmissione>");

    line(2, "<CedentePrestatore>");
    line(3, "<DatiAnagrafici>");
    line(4, "<IdFiscaleIVA>" + element("IdPaese", s.country) + element("IdCodice", s.vatNumber) +
                "</IdFiscaleIVA>");
    if (!s.fiscalCode.empty()) line(4, element("CodiceFiscale", s.fiscalCode));
    line(4, "<Anagrafica>" + element("Denominazione", s.name) + "</Anagrafica>");
    line(4, element("RegimeFiscale", s.regime));
    line(3, "</DatiAnagrafici>");
    sede(3, s.street, s.cap, s.town, s.province, s.country);
    line(2, "</CedentePrestatore>");

    line(2, "<CessionarioCommittente>");
    line(3, "<DatiAnagrafici>");
    // A customer with a VAT number is identified by it under IT; otherwise only the fiscal code is
    // given.
    if (!id.vat.empty())
        line(4, "<IdFiscaleIVA>" + element("IdPaese", "IT") + element("IdCodice", id.vat) +
                    "</IdFiscaleIVA>");
    else
        line(4, element("CodiceFiscale", id.fiscalCode));
    line(4, "<Anagrafica>" + element("Denominazione", customerName(f)) + "</Anagrafica>");
    line(3, "</DatiAnagrafici>");
    // The customer's address texts are cut at a word to 60 characters, and the country is always
    // IT.
    sede(3, cutAtWord(latinText(f.indirizzo), 60), trimBoth(f.cap),
         cutAtWord(latinText(f.citta), 60), compactCode(f.provincia), "IT");
    line(2, "</CessionarioCommittente>");
    line(1, "</FatturaElettronicaHeader>");

    line(1, "<FatturaElettronicaBody>");
    line(2, "<DatiGenerali>");
    line(3, "<DatiGeneraliDocumento>");
    line(4, element("TipoDocumento", "TD01"));
    line(4, element("Divisa", "EUR"));
    line(4, element("Data", isoDate(f.data)));
    line(4, element("Numero", std::to_string(static_cast<long long>(f.numero))));
    // The sum of taxable amounts and taxes from fatturaAmounts, written again as ImportoPagamento
    // below.
    line(4, element("ImportoTotaleDocumento", amount(amounts.totalCents)));
    line(3, "</DatiGeneraliDocumento>");
    line(2, "</DatiGenerali>");

    line(2, "<DatiBeniServizi>");
    int number = 0;
    for (const FatturaLine& l : amounts.lines) {
        // The schema's quantities are never negative: a negative quantity
        // (a credit) carries its sign in the price.
        const bool negative = l.quantityHundredths < 0;
        line(3, "<DettaglioLinee>");
        line(4, element("NumeroLinea", std::to_string(++number)));
        line(4, element("Descrizione", l.description));
        // Left out only for a line with neither quantity nor price.
        if (l.writeQuantity)
            line(4, element("Quantita",
                            amount(negative ? -l.quantityHundredths : l.quantityHundredths)));
        // Flipping both signs keeps the product: a quantity of -2 at 5.00 is written as 2.00 at
        // -5.00, and the total keeps its own sign, -10.00.
        line(4, element("PrezzoUnitario", amount(negative ? -l.priceCents : l.priceCents)));
        line(4, element("PrezzoTotale", amount(l.totalCents)));
        line(4, element("AliquotaIVA", rate(l.rateHundredths)));
        // Exempt lines carry rate 0.00 and this nature.
        if (l.exempt) line(4, element("Natura", "N1"));
        line(3, "</DettaglioLinee>");
    }
    // Follows the sorted order, so the taxed summary comes first.
    for (const FatturaSummary& r : amounts.summaries) {
        line(3, "<DatiRiepilogo>");
        line(4, element("AliquotaIVA", rate(r.rateHundredths)));
        if (r.exempt) line(4, element("Natura", "N1"));
        line(4, element("ImponibileImporto", amount(r.taxableCents)));
        line(4, element("Imposta", amount(r.taxCents)));
        // An exempt summary states its legal reference instead of the VAT chargeability.
        if (r.exempt)
            line(4, element("RiferimentoNormativo", kExemptReference));
        else
            line(4, element("EsigibilitaIVA", "I"));
        line(3, "</DatiRiepilogo>");
    }
    line(2, "</DatiBeniServizi>");

    line(2, "<DatiPagamento>");
    line(3, element("CondizioniPagamento", "TP02"));
    line(3, "<DettaglioPagamento>");
    line(4, element("ModalitaPagamento", s.paymentMethod));
    line(4, element("DataScadenzaPagamento", isoDate(scadenza(f))));
    line(4, element("ImportoPagamento", amount(amounts.totalCents)));
    line(3, "</DettaglioPagamento>");
    line(2, "</DatiPagamento>");
    line(1, "</FatturaElettronicaBody>");
    line(0, "</p:FatturaElettronica>");
    return x;
}

}  // namespace drav::invoicing
