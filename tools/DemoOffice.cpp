/*
 * Writes a complete sample office into an empty folder: the configuration file with its
 * letterhead, the registers of activities, clients, recipients and couriers, sixty past days of
 * runs with their ticket books, invoices and advances, today's runs placed around the given time,
 * runs booked ahead, and settled invoices. Office::make runs these steps in order, moving the
 * program clock to each event's time and drawing every choice from one seeded Dice. makeDemoOffice
 * checks the target, builds in a hidden staging folder beside it behind a quiet user port, and
 * moves the result in only when make completed. Any failing expect throws Failure and ends the
 * build.
 */
#include "tools/DemoOffice.h"

#include "clients/AccontiRules.h"
#include "clients/ClientRules.h"
#include "clients/CourierRules.h"
#include "clients/RecipientRules.h"
#include "clients/SoldBookInvoice.h"
#include "clients/TicketBookRules.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/schema/Schema.h"
#include "data/upgrade/CreateDb.h"
#include "invoicing/InvoiceRules.h"
#include "runs/FutureRules.h"
#include "runs/Lib.h"
#include "runs/RunRules.h"
#include "shell/Config.h"
#include "util/Clock.h"
#include "util/Cp1252.h"
#include "util/Date.h"
#include "util/Error.h"
#include "util/IniFile.h"
#include "util/Paths.h"
#include "util/Settings.h"
#include "util/Text.h"
#include "util/UserPort.h"

#include <QDate>
#include <QTime>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace drav::admin {
namespace {

namespace fs = std::filesystem;

// ---- Choices ---------------------------------------------------------------

// A small generator of our own (splitmix64): the standard distributions
// differ between libraries, and the office must be the same everywhere.
class Dice {
public:
    // Each next() advances the state by a fixed step and mixes it, so the same seed always gives
    // the same sequence.
    explicit Dice(uint64_t seed) : m_state(seed) {}
    // below, percent and pick all draw through next (below only when n is above 0), so the order
    // of every draw in Office fixes which values come out. Adding or moving a single draw changes
    // every later choice in the office.
    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // true with that chance in a hundred
    bool percent(int p) { return below(100) < p; }
    // The index comes from below(size), so callers must pass a non-empty vector.
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    // The only state: a 64-bit counter, which next() steps before mixing.
    uint64_t m_state;
};

// Table bytes of a UTF-8 text.
std::string cp(const std::string& utf8) {
    // Characters with no byte in the table code page come out as "?".
    return toCp1252(QString::fromUtf8(utf8));
}
std::string field(const std::string& utf8, size_t width) {
    // The width counts table bytes after conversion: "ù" is two bytes in UTF-8 but one in the
    // table, so it takes one column. Longer text is cut to the width.
    return padTo(cp(utf8), width);
}

std::string twoDigits(int n) {
    char buf[8];
    // "%02d" zero-pads, so 7 gives "07".
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
std::string hhmm(int minutes) {
    // Keeps the time inside one day: 1500 minutes clamps to 1439 and gives "23:59", and −10 gives
    // "00:00".
    minutes = std::clamp(minutes, 0, 23 * 60 + 59);
    return twoDigits(minutes / 60) + ":" + twoDigits(minutes % 60);
}

// An 11-digit VAT number whose last digit is the check digit the tax
// office computes, so that the cards accept it.
std::string vatNumber(Dice& d) {
    std::string s;
    // Seven random digits, followed by the three fixed ones, make the ten digits the check digit
    // is computed from.
    for (int i = 0; i < 7; ++i) s.push_back(static_cast<char>('0' + d.below(10)));
    s += "071";  // the office of the province
    int sum = 0;
    // Digits at odd indexes (the second, fourth and so on) are doubled, with 9 taken off when the
    // result passes 9 (so 6 gives 12 and then 3). The check digit brings the sum to a multiple of
    // 10: a sum of 43 gives (10 − 3) % 10 = 7, and a sum of 40 gives 0, because the outer % 10
    // turns 10 into 0.
    for (int i = 0; i < 10; ++i) {
        int v = s[static_cast<size_t>(i)] - '0';
        if (i % 2 == 1) {
            v *= 2;
            if (v > 9) v -= 9;
        }
        sum += v;
    }
    s.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
    return s;
}

// n random decimal digits; leading zeros are kept.
std::string digits(Dice& d, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + d.below(10)));
    return s;
}

// ---- The invented places and people ------------------------------------------

struct Town {
    const char* name;
    const char* cap;
};
// The first four entries share one town name with different postal codes. fileClients and
// fileRecipients draw from those four with below(4) to place most addresses in that town.
const std::vector<Town> kTowns = {
    {"VALDORNO", "28170"},       {"VALDORNO", "28171"},       {"VALDORNO", "28172"},
    {"VALDORNO", "28173"},       {"SAN FEROLO", "28176"},     {"CASTELBRUNO", "28178"},
    {"PIEVE DI LANZA", "28180"}, {"BORGO ALBARESE", "28182"}, {"MONTECERVO", "28185"},
};
// Province and telephone prefix shared by every address and number the office writes.
const char* const kProvince = "VN";
const char* const kPrefix = "0888";

const std::vector<std::string> kStreets = {
    "Via dei Tessitori",    "Corso Belvedere",   "Viale delle Rondini", "Piazza della Lanterna",
    "Via del Mulino",       "Via Gelsomoro",     "Via dei Cordai",      "Largo San Ferolo",
    "Via delle Fornaci",    "Viale Albarese",    "Via Campo Lungo",     "Via dei Vetrai",
    "Corso Quattro Venti",  "Via della Pergola", "Via Orto Vecchio",    "Piazza del Mercato",
    "Via delle Cisterne",   "Via Montecervo",    "Via Borgo Nuovo",     "Viale dei Tigli",
    "Via del Castellaccio", "Via delle Filande", "Vicolo dei Liutai",   "Via Pozzo Bianco",
};

// A street from the list with a house number from 1 to 140.
std::string street(Dice& d) {
    return d.pick(kStreets) + " " + std::to_string(1 + d.below(140));
}
// The shared prefix, then six random digits.
std::string phone(Dice& d) {
    return std::string(kPrefix) + " " + digits(d, 6);
}
std::string mobile(Dice& d) {
    // A mobile head from this list, then seven random digits.
    static const std::vector<std::string> heads = {"331", "338", "347", "349", "366", "392"};
    return d.pick(heads) + " " + digits(d, 7);
}

const std::vector<std::string> kActivities = {
    "AGENZIE IMMOBILIARI",
    "AGENZIE VIAGGI",
    "ARCHITETTI",
    "ASSICURAZIONI",
    "AVVOCATI",
    "BANCHE",
    "COMMERCIALISTI",
    "EDITORIA",
    "FARMACIE",
    "FORMAZIONE",
    "INDUSTRIA",
    "LABORATORI",
    "NEGOZI",
    "NOTAI",
    "OTTICI",
    "STUDI MEDICI",
    "TIPOGRAFIE",
};

// How a client pays its runs: with tickets (and the size of the books it
// buys), or in cash on delivery.
struct ClientPlan {
    const char* cliente;
    const char* ragsoc1;
    const char* ragsoc2;
    const char* attivita;
    int bookSize;  // 0: pays cash
    int weight;    // how often it calls
};
// The order matters: scheduled picks clients 9, 0 and 6 by index (9 is the bank), and make gives
// gift books to clients 4 and 14. Reordering the list changes who those are. Entries with bookSize
// 0 are the shops that cashRun chooses from.
const std::vector<ClientPlan> kClients = {
    {"FERLINI & TASSOTTI", "Studio Legale", "Ferlini & Tassotti", "AVVOCATI", 50, 9},
    {"NOTAIO BRUNASCO", "Studio Notarile", "dott. Ettore Brunasco", "NOTAI", 20, 6},
    {"FARMACIA CORVALLE", "Farmacia Corvalle", "dott.ssa Elena Corvalle", "FARMACIE", 20, 4},
    {"TIPOGRAFIA LENZARA", "Tipografia Lenzara s.n.c.", "", "TIPOGRAFIE", 20, 5},
    {"OTTICA VALMIERI", "Ottica Valmieri", "", "OTTICI", 10, 2},
    {"IMMOBILIARE MIRAVALLE", "Agenzia Immobiliare", "Miravalle s.r.l.", "AGENZIE IMMOBILIARI", 20,
     6},
    {"STUDIO SARTORELLI", "Studio Sartorelli", "Dottori Commercialisti", "COMMERCIALISTI", 50, 8},
    {"ANALISI ORSOLANI", "Laboratorio Analisi Orsolani", "", "LABORATORI", 20, 5},
    {"PAGNOLO ASSICURAZIONI", "Pagnolo Assicurazioni s.a.s.", "", "ASSICURAZIONI", 10, 3},
    {"CASSA RURALE VALDORNO", "Cassa Rurale di Valdorno", "Filiale di Corso Belvedere", "BANCHE",
     50, 7},
    {"ARCH. GIANFERRI", "Studio di Architettura", "arch. Silvia Gianferri", "ARCHITETTI", 10, 3},
    {"EDIZIONI QUERCIOLI", "Edizioni Quercioli s.r.l.", "", "EDITORIA", 20, 4},
    {"AVV. DELLAROSA", "Avv. Marta Dellarosa", "", "AVVOCATI", 10, 3},
    {"BETTARINI & FARNETTI", "Bettarini & Farnetti", "Commercialisti associati", "COMMERCIALISTI",
     50, 6},
    {"FARMACIA SAN FEROLO", "Farmacia di San Ferolo", "", "FARMACIE", 10, 2},
    {"COPISTERIA FONTANESI", "Copisteria Fontanesi", "", "TIPOGRAFIE", 10, 3},
    {"NOTAIO CASTALDINI", "Notaio Giorgio Castaldini", "", "NOTAI", 20, 5},
    {"IMMOBILIARE LA PIEVE", "Immobiliare La Pieve s.r.l.", "", "AGENZIE IMMOBILIARI", 10, 3},
    {"MORANDOTTI GIOIELLI", "Morandotti Gioielli", "", "NEGOZI", 0, 3},
    {"BOUTIQUE GHEZZANI", "Boutique Ghezzani", "", "NEGOZI", 0, 3},
    {"DENTISTA TOSINELLI", "Studio Dentistico", "dott. Andrea Tosinelli", "STUDI MEDICI", 10, 2},
    {"POLIAMBULATORIO ALBARESE", "Poliambulatorio", "di Borgo Albarese", "STUDI MEDICI", 20, 4},
    {"VESCOVINI SERRAMENTI", "Vescovini Serramenti s.p.a.", "", "INDUSTRIA", 20, 4},
    {"OFFICINE MARABOTTI", "Officine Meccaniche", "Marabotti s.r.l.", "INDUSTRIA", 10, 3},
    {"CERRUGLIO CONSULENTI", "Cerruglio", "Consulenti del Lavoro", "COMMERCIALISTI", 20, 5},
    {"ROSAVENTI VIAGGI", "Rosaventi Viaggi", "", "AGENZIE VIAGGI", 10, 2},
    {"BORTOLAZZI RICAMBI", "Bortolazzi Ricambi s.r.l.", "", "INDUSTRIA", 10, 2},
    {"ARPAIOLI ASSICURAZIONI", "Arpaioli & Figli", "Assicurazioni", "ASSICURAZIONI", 20, 4},
    {"STUDIO LUCCHESINI", "Studio Legale Lucchesini", "", "AVVOCATI", 20, 5},
    {"GRANZOTTO GRAFICA", "Granzotto Grafica & Stampa", "", "TIPOGRAFIE", 10, 2},
    {"BANCA POP. CASTELBRUNO", "Banca Popolare di Castelbruno", "Sede centrale", "BANCHE", 50, 6},
    {"PIROVANELLI ARREDAMENTI", "Pirovanelli Arredamenti", "", "NEGOZI", 0, 2},
    {"ENOTECA IL TRALCIO", "Enoteca Il Tralcio", "", "NEGOZI", 0, 2},
    {"FIORERIA ROVELLA", "Fioreria Rovella", "", "NEGOZI", 0, 3},
    {"STUDIO TECNICO FARNETTI", "Studio Tecnico Farnetti", "geom. Luca Farnetti", "ARCHITETTI", 10,
     2},
    {"CARTOLERIA BENVEGNU'", "Cartoleria Benvegnù", "", "NEGOZI", 0, 2},
    {"ANALISI MONTECERVO", "Centro Analisi Montecervo", "", "LABORATORI", 10, 2},
    {"ORTOFRUTTA VALDORNESE", "Consorzio Ortofrutta", "Valdornese", "INDUSTRIA", 10, 2},
    {"SCUOLA BABELE", "Scuola di Lingue Babele", "", "FORMAZIONE", 10, 2},
    {"CAF VALDORNO", "Centro Servizi Fiscali", "Valdorno s.r.l.", "COMMERCIALISTI", 20, 4},
};

// The 30-day term appears twice, so pick chooses it two times in six.
const std::vector<std::string> kTerms = {
    "Rimessa diretta", "30 giorni data fattura", "30 giorni data fattura", "60 giorni data fattura",
    "30 gg FM",        "15 giorni data fattura",
};

struct RecipientPlan {
    const char* name;
    const char* attivita;
};
// An empty attivita means the recipient is filed with no activity. The same names also serve as
// the sender of third-party runs in pastDay.
const std::vector<RecipientPlan> kRecipients = {
    {"TRIBUNALE DI VALDORNO", ""},
    {"GIUDICE DI PACE VALDORNO", ""},
    {"AGENZIA ENTRATE VALDORNO", ""},
    {"CAMERA DI COMMERCIO VALDORNO", ""},
    {"COMUNE DI VALDORNO - PROTOCOLLO", ""},
    {"COMUNE DI SAN FEROLO", ""},
    {"OSPEDALE SANTA LUCINA", "STUDI MEDICI"},
    {"CLINICA VILLA SERENELLA", "STUDI MEDICI"},
    {"CONSERVATORIA REGISTRI VN", ""},
    {"ARCHIVIO NOTARILE VALDORNO", "NOTAI"},
    {"UNIVERSITA' DI VALDORNO", "FORMAZIONE"},
    {"BANCA DEL MONTE DI LANZA", "BANCHE"},
    {"PREFETTURA DI VALDORNO", ""},
    {"AVV. CHIARA POZZOLINI", "AVVOCATI"},
    {"STUDIO FALASCHINI", "COMMERCIALISTI"},
    {"HOTEL BELVEDERE", ""},
    {"RISTORANTE LA MACINA", ""},
    {"EDILCASA GALBIATI", "INDUSTRIA"},
    {"IL CORRIERE DI VALDORNO", "EDITORIA"},
    {"TEATRO COMUNALE", ""},
    {"MUSEO CIVICO CASTELBRUNO", ""},
    {"CENTRO CONGRESSI LE FORNACI", ""},
    {"ASSOCIAZIONE ARTIGIANI VN", ""},
    {"SIG.RA LAURA BETTONI", ""},
    {"SIG. DAVIDE ORNAGHI", ""},
    {"CANTIERI NAVALI ORSETTI", "INDUSTRIA"},
    {"STUDIO MEDICO DR. SPADONI", "STUDI MEDICI"},
    {"AGENZIA VIAGGI GIRAMONDO", "AGENZIE VIAGGI"},
    {"LIBRERIA IL SEGNALIBRO", "NEGOZI"},
    {"PALESTRA OLIMPO", ""},
};

struct CourierPlan {
    const char* name;
    const char* sigla;
    double rate;  // 0: the client's rate
    int weight;
};
// Weights total 6+5+5+4+4+3+3+2 = 32, so assign draws below(32) and the first courier takes 6
// chances in 32.
const std::vector<CourierPlan> kCouriers = {
    {"LANZETTI BRUNO", "LABR", 0, 6},       {"FABBRINI GIORGIO", "FAGI", 2.80, 5},
    {"PELLIZZARI SARA", "PESA", 0, 5},      {"MONGARDI LUCA", "MOLU", 3.00, 4},
    {"SERAFINI DAVIDE", "SEDA", 0, 4},      {"TORNAGHI MATTEO", "TOMA", 0, 3},
    {"RICCIARDELLI ANNA", "RIAN", 2.60, 3}, {"ZACCARDI PAOLO", "ZAPA", 0, 2},
};

// Senders of cash runs with no client record; cashRun gives them a random street in the first
// town.
const std::vector<std::string> kWalkIns = {
    "SIG. ROSSETTI",  "SIG.RA MANTOVANI", "SIG. BELLOCCHIO", "SIG.RA PERUZZI",
    "SIG. CAVAZZONI", "SIG.RA TREVISANI", "SIG. GUALANDI",   "SIG.RA DONADONI",
};

const std::vector<std::string> kSenderNotes = {
    "Ritirare in segreteria, secondo piano",
    "Pacco fragile: tenere in piano",
    "Chiedere della sig.ra Anna",
    "Busta chiusa: consegnare a mano",
    "Ritiro dopo le 11:00",
};
const std::vector<std::string> kRecipientNotes = {
    "Consegnare entro le 12:00",
    "Citofono guasto: chiamare il numero indicato",
    "Farsi firmare la ricevuta di ritorno",
    "Ufficio protocollo, sportello 3",
    "Attendere la risposta e riportarla al mittente",
    "Consegna urgente",
};

// ---- The office as it is being written ---------------------------------------

struct Book {
    // The serial of the next unused ticket is first + size − left: first 12001, size 20 and left
    // 18 give 12003.
    int first;  // serial number of the first ticket
    int size;
    int left;
};

struct ClientState {
    const ClientPlan* plan;
    // Padded to 35 like the CLIENTI key, so sellBook can seek it and runs can carry it as is.
    std::string cliente;  // identifier as stored (padded)
    // Read from the CODICE column right after the client's save; sellBook passes it to
    // saveTicketBook.
    std::string codice;
    bool fattura = true;
    std::vector<Book> books;  // oldest first, as the ledger takes them
    // Tickets still unused across all the client's books; save compares it with the run's tickets
    // to decide whether a new book is sold first.
    int left() const {
        int n = 0;
        for (const Book& b : books) n += b.left;
        return n;
    }
};

// Thrown by expect and caught in makeDemoOffice, which reports its text and leaves the result as
// failed.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void expect(bool ok, const std::string& what) {
    if (!ok) throw Failure(what);
}

// Clamps like hhmm, so a delivery at minutes + 40 late in the evening is stamped 23:59 of the same
// day instead of spilling into the next.
QDateTime at(Date day, int minutes) {
    return QDateTime(QDate(day.year(), day.month(), day.day()),
                     QTime(std::clamp(minutes, 0, 23 * 60 + 59) / 60,
                           std::clamp(minutes, 0, 23 * 60 + 59) % 60));
}

// The book's serial numbers as printed on its tickets.
std::string serial(int n) {
    // The buffer holds "B", five digits and the terminator. n is taken modulo 100000, so 12001
    // gives "B12001".
    char buf[8];
    std::snprintf(buf, sizeof buf, "B%05d", n % 100000);
    return buf;
}

class Office {
public:
    // The Dice seed is fixed, and now is minutes since midnight.
    Office(Date today, int now) : m_today(today), m_now(now), m_dice(20260305) {}

    void make();

private:
    void writeConfig();
    void fileActivities();
    void fileClients();
    void fileRecipients();
    void fileCouriers();
    void sellBook(ClientState& c, Date day, int minutes, int size, bool gift = false);
    void advances(Date day);
    void pastDay(Date day, int dayIndex);
    void today();
    void scheduled();
    void settleInvoices();

    // A run of the client for that day and time; the run is not saved.
    runs::Run ticketRun(ClientState& c, Date day, int minutes);
    runs::Run cashRun(Date day, int minutes);
    void assign(runs::Run& r);
    // Saves the run (tickets bought first when they do not suffice) and,
    // when asked, marks it delivered.
    void save(runs::Run r, ClientState* c, bool delivered);

    data::Table& corse() { return *m_corse; }
    ClientState& anyTicketClient();

    // The day the office is built for; Office::today places its runs on it.
    Date m_today;
    // Minutes since midnight; today's slots are offsets from it.
    int m_now;
    // The one source of every random choice.
    Dice m_dice;
    // Same order as kClients, each with its own plan pointer, so indices into kClients and
    // m_clients match.
    std::vector<ClientState> m_clients;
    // Filled by fileCouriers in kCouriers order, so assign's index finds the matching code.
    std::vector<std::string> m_couriers;  // padded codes
    // First serial of the next book sold; each sale moves it on by the book's size.
    int m_nextSerial = 12001;
    // Points at the CORSE table that make opens. It is set only while runs are being saved and
    // cleared before that table closes.
    data::Table* m_corse = nullptr;
    // At most three third-party runs in the whole history; pastDay counts it down.
    int m_suspendedLeft = 3;
};

// Every default setting is declared and set, then CFG_IVA is overridden, and saveIni writes them.
// The file is then read back so the [Intestazione] keys can be added and saved on top. The VAT and
// chamber numbers here are the first draws of the Dice.
void Office::writeConfig() {
    // The user parameters the program would write at its first start, with
    // the VAT rate an office charges today, and the letterhead.
    for (const auto& [name, value] : shell::kDefaultSettings) {
        declareSetting(name);
        setSetting(name, value);
    }
    setSetting("CFG_IVA", 22.0);
    expect(saveIni("CFG_*", shell::kConfigFile), "DRAV.CFG non scritto");
    // The saved file is loaded from the same profile path that saveIni wrote to.
    std::optional<IniFile> ini = IniFile::load(profilePath(shell::kConfigFile));
    expect(ini.has_value(), "DRAV.CFG non letto");
    const std::pair<const char*, std::string> letterhead[] = {
        {"NOME", "Lampo Recapiti"},
        {"TITOLARE", "di Sergio Valmieri"},
        {"ATTIVITA", "Pony express"},
        {"PARTIVA", vatNumber(m_dice)},
        {"CCIAA", "VN-" + digits(m_dice, 6)},
        {"TELEFONO", std::string(kPrefix) + " 440210"},
        {"INDIRIZZO", "Via dei Tessitori 18 - Valdorno"},
        {"CITTA", "Valdorno"},
    };
    // All the letterhead keys go into their own section. Keys already in [Vars] are left as they
    // are.
    for (const auto& [key, value] : letterhead) ini->setValue("Intestazione", key, value);
    expect(ini->save(profilePath(shell::kConfigFile)), "DRAV.CFG non scritto");
}

// Each activity is appended, filled padded to 20, committed and unlocked before the next append.
void Office::fileActivities() {
    data::ScopedTable t("ATTIVITA");
    data::ordAdd("ATTIVITA");
    for (const std::string& a : kActivities) {
        data::dbApp();
        t->put("ATTIVITA", field(a, 20));
        t->commit();
        t->unlock();
    }
}

void Office::fileClients() {
    data::ScopedTable t("CLIENTI");
    data::ordAdd("CLIENTI");
    for (const ClientPlan& p : kClients) {
        clients::Client c = clients::newClient();
        c.cliente = field(p.cliente, 35);
        c.ragsoc[0] = field(p.ragsoc1, 35);
        c.ragsoc[1] = field(p.ragsoc2, 35);
        // 70% of clients get one of the first four entries, all the same town. The other 30% pick
        // from all nine, which can again land on those four.
        const Town& town =
            m_dice.percent(70) ? kTowns[static_cast<size_t>(m_dice.below(4))] : m_dice.pick(kTowns);
        c.indirizzo = field(street(m_dice), 35);
        c.citta = field(town.name, 35);
        c.cap = field(town.cap, 5);
        c.provincia = field(kProvince, 2);
        // The 45-wide field holds the land line, plus a mobile for 30% of clients.
        c.telefono = field(phone(m_dice) + (m_dice.percent(30) ? " - " + mobile(m_dice) : ""), 45);
        if (m_dice.percent(60)) c.fax = field(phone(m_dice), 13);
        c.partiva = field(vatNumber(m_dice), 11);
        c.attivita = field(p.attivita, 20);
        // Shops paying cash on delivery want no invoice for their tickets.
        c.fattura = p.bookSize > 0 && !m_dice.percent(12);
        // Client price from 4.5 to 7.0 in steps of 0.5; courier cost from 2.2 to 3.2 in steps of
        // 0.2.
        c.costoclie = 4.5 + 0.5 * m_dice.below(6);
        c.costopony = 2.2 + 0.2 * m_dice.below(6);
        c.fisso = m_dice.percent(25);
        if (c.fattura) c.pagamento = field(m_dice.pick(kTerms), 25);
        // Only invoiced clients draw for this note, because && skips the draw otherwise.
        if (c.fattura && m_dice.percent(25))
            c.fatturaz = cp("Inviare la fattura all'amministrazione\r\nRif. ordine " +
                            digits(m_dice, 4) + "/" + std::to_string(m_today.year()));
        if (m_dice.percent(20))
            c.note = cp(m_dice.percent(50) ? "Preferisce essere chiamato prima del ritiro"
                                           : "Chiuso il sabato. Portineria fino alle 13:00");
        // Any outcome but Saved stops the build with the client's name.
        expect(clients::saveClient(*t, c, std::nullopt) == clients::SaveOutcome::Saved,
               std::string("cliente ") + p.cliente);
        ClientState s;
        s.plan = &p;
        s.cliente = c.cliente;
        s.codice = t->text("CODICE");
        s.fattura = c.fattura;
        // s.plan points into the static kClients, so it stays valid after the move into the
        // vector.
        m_clients.push_back(std::move(s));
    }
}

void Office::fileRecipients() {
    data::ScopedTable t("DESTINAT");
    data::ordAdd("DESTINAT");
    for (const RecipientPlan& p : kRecipients) {
        clients::Recipient r = clients::newRecipient();
        const Town& town =
            m_dice.percent(75) ? kTowns[static_cast<size_t>(m_dice.below(4))] : m_dice.pick(kTowns);
        r.cliente = field(p.name, 35);
        r.indirizzo = field(street(m_dice), 35);
        r.citta = field(town.name, 35);
        r.cap = field(town.cap, 5);
        r.telefono = field(phone(m_dice), 13);
        r.attivita = field(p.attivita, 20);
        // Any outcome but Saved stops the build with the recipient's name.
        expect(clients::saveRecipient(*t, r, std::nullopt) == clients::SaveOutcome::Saved,
               std::string("destinatario ") + p.name);
    }
}

void Office::fileCouriers() {
    data::ScopedTable t("PONY");
    data::ordAdd("PONY");
    data::ordAdd("SIGLE");
    for (const CourierPlan& p : kCouriers) {
        clients::Courier c = clients::newCourier();
        // Couriers may live in any of the nine towns, with no weighting.
        const Town& town = m_dice.pick(kTowns);
        c.nominativo = field(p.name, 35);
        c.sigla = field(p.sigla, 4);
        c.indirizzo = field(street(m_dice), 35);
        c.citta = field(town.name, 35);
        c.cap = field(town.cap, 5);
        if (m_dice.percent(50)) c.telefono = field(phone(m_dice), 13);
        c.cellulare = field(mobile(m_dice), 13);
        c.partiva = field(vatNumber(m_dice), 11);
        // Two fixed letters, five random digits and the province letters.
        c.documento = field("C.I. " + std::string("CA") + digits(m_dice, 5) + "VN", 30);
        c.costopony = p.rate;
        expect(clients::saveCourier(*t, c, std::nullopt) == clients::SaveOutcome::Saved,
               std::string("pony ") + p.name);
        // The padded sigla is what runs store in pony1 and pony2.
        m_couriers.push_back(c.sigla);
    }
}

// The sale of a ticket book at the counter: the card's save, which issues
// the book's invoice for a client who wants one, dated the day of the sale.
void Office::sellBook(ClientState& c, Date day, int minutes, int size, bool gift) {
    // The clock is set to the sale first, so the sold-book hook's Date::today() dates the invoice
    // on the day of the sale.
    Clock::setFixed(at(day, minutes));
    data::ScopedTable clienti("CLIENTI");
    data::ordAdd("CLIENTI");
    // The client row must be current: the hook reads CLIENTI through its alias and does nothing
    // when it is at end of file.
    expect(clienti->seek(Value(c.cliente)), "cliente non trovato");
    data::ScopedTable abbonam("ABBONAM");
    data::ordAdd("ABBONAM");
    clients::TicketBook b = clients::newTicketBook(day);
    b.tagliandi = size;
    b.residui = size;
    // Serials of the first and last ticket: m_nextSerial 12001 and size 20 give B12001 to B12020.
    b.dalnum = padTo(serial(m_nextSerial), 6);
    b.alnum = padTo(serial(m_nextSerial + size - 1), 6);
    b.omaggio = gift;
    expect(clients::saveTicketBook(*abbonam, b, c.codice, std::nullopt) == clients::BookSave::Saved,
           "abbonamento");
    // Appended in sale order, which keeps books oldest first for save's ticket count.
    c.books.push_back({m_nextSerial, size, size});
    m_nextSerial += size;
}

void Office::advances(Date day) {
    // Every other Friday each courier takes an advance on his pay; now and
    // then one asks for a little more in the week.
    const bool payday = day.dow() == 6 && (day.julian() / 7) % 2 == 0;
    data::ScopedTable t("ACCONTI");
    data::ordAdd("ACCONTI");
    for (size_t i = 0; i < m_couriers.size(); ++i) {
        // On payday no extra draw is made because the && stops first; on other days each courier
        // draws a 3% chance.
        const bool extra = !payday && m_dice.percent(3);
        if (!payday && !extra) continue;
        // Each courier's advance gets its own minute from 17:30 on, in list order.
        Clock::setFixed(at(day, 17 * 60 + 30 + static_cast<int>(i)));
        clients::Advance a = clients::newAdvance(day);
        // 100, 150 or 200 on payday; 20 to 50 in steps of 10 otherwise.
        a.importo = payday ? 100.0 + 50.0 * m_dice.below(3) : 20.0 + 10.0 * m_dice.below(4);
        a.note = field(payday ? "Acconto quindicinale" : "Anticipo carburante", 30);
        expect(
            clients::saveAdvance(*t, m_couriers[i], a, std::nullopt) == clients::SaveOutcome::Saved,
            "acconto");
    }
}

// A weighted pick among clients with books: weights are summed, a number below the total is drawn,
// and weights are taken off in order until the number falls inside one. With weights 9, 6, 4 and a
// draw of 12, 12 − 9 = 3 falls inside the second.
ClientState& Office::anyTicketClient() {
    int total = 0;
    for (const ClientState& c : m_clients)
        if (c.plan->bookSize > 0) total += c.plan->weight;
    int n = m_dice.below(total);
    for (ClientState& c : m_clients) {
        if (c.plan->bookSize == 0) continue;
        if (n < c.plan->weight) return c;
        n -= c.plan->weight;
    }
    // Reached only when no client has a book size, since below(0) is then 0 and every client is
    // skipped.
    return m_clients.front();
}

// The client is its own sender, with address and town read from the client record by its
// identifier. The recipient is a random name from kRecipients.
runs::Run Office::ticketRun(ClientState& c, Date day, int minutes) {
    runs::Run r = runs::blankRun();
    r.data = day;
    r.ora = hhmm(minutes);
    r.cliente = c.cliente;
    r.mittente = c.cliente;
    r.indmitt = clients::indMitt(c.cliente);
    r.citmitt = clients::citMitt(c.cliente);
    const RecipientPlan& to = m_dice.pick(kRecipients);
    r.destinat = field(to.name, 35);
    r.inddest = runs::indDest(r.destinat);
    r.citdest = runs::citDest(r.destinat);
    r.teldest = runs::telDest(r.destinat);
    const int roll = m_dice.below(10);
    // A roll of 0 to 5 gives 1 ticket (60%), 6 to 8 gives 2 (30%), and 9 gives 3 (10%).
    r.buoni = roll < 6 ? 1 : roll < 9 ? 2 : 3;
    // Rare notes: 4% of runs carry a sender note and 7% a recipient note.
    if (m_dice.percent(4)) r.notmitt = cp(m_dice.pick(kSenderNotes));
    if (m_dice.percent(7)) r.notdest = cp(m_dice.pick(kRecipientNotes));
    return r;
}

runs::Run Office::cashRun(Date day, int minutes) {
    runs::Run r = runs::blankRun();
    r.data = day;
    r.ora = hhmm(minutes);
    r.contanti = true;
    r.buoni = 1;
    // A shop of the register or somebody who walks in.
    std::vector<ClientState*> shops;
    // The shops are gathered afresh on each call: the clients with bookSize 0.
    for (ClientState& c : m_clients)
        if (c.plan->bookSize == 0) shops.push_back(&c);
    if (m_dice.percent(60)) {
        ClientState& c = *m_dice.pick(shops);
        r.cliente = c.cliente;
        r.mittente = c.cliente;
        r.indmitt = clients::indMitt(c.cliente);
        r.citmitt = clients::citMitt(c.cliente);
    } else {
        r.mittente = field(m_dice.pick(kWalkIns), 35);
        r.indmitt = field(street(m_dice), 35);
        // A walk-in is always given the first town's name and a random street.
        r.citmitt = field(kTowns[0].name, 35);
    }
    const RecipientPlan& to = m_dice.pick(kRecipients);
    r.destinat = field(to.name, 35);
    r.inddest = runs::indDest(r.destinat);
    r.citdest = runs::citDest(r.destinat);
    r.teldest = runs::telDest(r.destinat);
    // The cash price runs from 8 to 22 in steps of 2.
    r.impcont = 8.0 + 2.0 * m_dice.below(8);
    if (m_dice.percent(5)) r.notdest = cp(m_dice.pick(kRecipientNotes));
    return r;
}

// The same weighted walk as anyTicketClient. The loop also stops at the last courier, so i never
// runs past the list. With the total of 32 and a draw of 13: 13 − 6 = 7, 7 − 5 = 2, and 2 is below
// 5, so the third courier is chosen.
void Office::assign(runs::Run& r) {
    int total = 0;
    for (const CourierPlan& p : kCouriers) total += p.weight;
    int n = m_dice.below(total);
    size_t i = 0;
    for (; i + 1 < kCouriers.size() && n >= kCouriers[i].weight; ++i) n -= kCouriers[i].weight;
    r.pony1 = m_couriers[i];
    // A heavy parcel now and then needs a second courier.
    if (!r.contanti && m_dice.percent(4)) r.pony2 = m_couriers[(i + 1) % m_couriers.size()];
    if (r.contanti) {
        // Cash runs are priced by hand: the courier keeps about 40%.
        r.importo1 = static_cast<int>(r.impcont * 40) / 100.0;
    } else {
        // Ticket runs are priced by runs::calc instead.
        runs::calc(r);
    }
}

void Office::save(runs::Run r, ClientState* c, bool delivered) {
    // Minutes since midnight, taken back from the run's hh:mm text.
    const int minutes = runs::minutesOf(r.ora);
    if (c && !r.contanti && c->left() < r.buoni) {
        // The client buys a new book when it calls with too few tickets.
        sellBook(*c, r.data, std::max(0, minutes - 5), c->plan->bookSize);
    }
    if (c && !r.contanti) {
        // The paper ticket handed over is the first one left in the
        // oldest book, the one the ledger takes first.
        for (const Book& b : c->books)
            if (b.left > 0) {
                // The first unused ticket of the oldest book that has any left: first 12001, size
                // 20 and left 18 give "B12003", padded to 8.
                r.numbuono = padTo(serial(b.first + b.size - b.left), 8);
                break;
            }
    }
    // The clock shows the run's own time while it is saved.
    Clock::setFixed(at(r.data, minutes));
    expect(runs::saveRun(corse(), r, std::nullopt) == runs::SaveOutcome::Saved,
           "corsa del " + r.data.dtos() + " " + r.ora);
    if (c && !r.contanti) {
        // Tickets are used oldest book first and may span books: 3 needed with 1 and 20 left gives
        // 0 and 18. Book sizes of at least 5 cover the 3 tickets a run can need after a sale.
        int need = r.buoni;
        for (Book& b : c->books) {
            const int take = std::min(need, b.left);
            b.left -= take;
            need -= take;
        }
    }
    if (delivered) {
        Clock::setFixed(at(r.data, minutes + 40));
        // flipDelivered acts on the CORSE record just saved and must report it delivered. Its time
        // is 40 minutes after the run, clamped by at.
        expect(runs::flipDelivered(corse()) == std::optional<bool>(true), "consegna");
    }
}

// dayIndex is the day's place in the 60-day window. Runs get random times within opening hours,
// sorted so they are saved in time order, and 22% become cash runs.
void Office::pastDay(Date day, int dayIndex) {
    const int dow = day.dow();
    if (dow == 1) return;  // Sunday: closed
    const bool saturday = dow == 7;
    // The alternation follows dayIndex from the window's start, not the calendar.
    if (saturday && dayIndex % 2) return;  // every other Saturday morning
    // Saturdays have 4 to 6 runs, other working days 12 to 20.
    const int count = saturday ? 4 + m_dice.below(3) : 12 + m_dice.below(9);
    const int open = 8 * 60 + 30, close = saturday ? 12 * 60 + 30 : 18 * 60 + 30;
    std::vector<int> times;
    // Times run from 8:30 up to one minute before closing.
    for (int i = 0; i < count; ++i) times.push_back(open + m_dice.below(close - open));
    std::sort(times.begin(), times.end());
    for (int minutes : times) {
        if (m_dice.percent(22)) {
            runs::Run r = cashRun(day, minutes);
            assign(r);
            save(r, nullptr, true);
            continue;
        }
        ClientState& c = anyTicketClient();
        runs::Run r = ticketRun(c, day, minutes);
        // Some clients book a run for somebody else: the run waits,
        // suspended, until the office has spoken with the client.
        const bool thirdParty = m_suspendedLeft > 0 && dayIndex >= 45 && m_dice.percent(8);
        if (thirdParty) {
            r.mittente = field(m_dice.pick(kRecipients).name, 35);
            r.indmitt = runs::indDest(r.mittente);
            r.citmitt = runs::citDest(r.mittente);
            r.notmitt = cp("Ordinata dal cliente per conto terzi");
            --m_suspendedLeft;
        }
        assign(r);
        // The client is passed so save can sell a book when needed and use up tickets.
        save(r, &c, true);
    }
    // Advances are written after the day's runs, on weekdays only; advances decides inside whether
    // the day is payday.
    if (!saturday) advances(day);
}

// Each slot is an offset from now and says whether its run is assigned and delivered.
void Office::today() {
    const Date day = m_today;
    const int m = m_now;
    struct Slot {
        int offset;  // minutes from now
        bool assigned, delivered;
    };
    // Delivered runs of the morning, one waiting for a courier for 50
    // minutes (red "unassigned" lamp), one out for 100 minutes (red
    // "undelivered" lamp), fresh ones, and runs booked for later today.
    const Slot slots[] = {
        {-330, true, true}, {-290, true, true},  {-250, true, true}, {-215, true, true},
        {-180, true, true}, {-150, true, true},  {-125, true, true}, {-100, true, false},
        {-70, true, true},  {-50, false, false}, {-35, true, false}, {-20, true, false},
        {-8, false, false}, {45, false, false},  {90, false, false}, {150, false, false},
    };
    // The morning's delivered runs fall within office hours when the
    // morning has begun: spread from 7:30 up to the run out for too long.
    constexpr int kOpening = 7 * 60 + 30;
    // The seven slots at −125 or earlier are moved to times spread evenly from 7:30 to morningEnd,
    // as long as that leaves more than 30 minutes. At 13:00 (780), morningEnd is 675, the span is
    // 225, and 225 × k / 7 gives 7:30, 8:02, 8:34, 9:06, 9:38, 10:10 and 10:42.
    const int morningEnd = m - 105;
    int morning = 0;
    for (const Slot& s : slots) {
        int minutes = m + s.offset;
        if (s.offset <= -125 && morningEnd > kOpening + 30) {
            minutes = kOpening + (morningEnd - kOpening) * morning++ / 7;
        }
        // Slots that fall before midnight or after the end of the day are skipped: at 23:00 the
        // +90 slot is dropped.
        if (minutes < 0 || minutes >= 24 * 60) continue;
        // One delivered slot in five becomes a cash run, which assign always gives a courier.
        if (s.delivered && m_dice.percent(20)) {
            runs::Run r = cashRun(day, minutes);
            assign(r);
            save(r, nullptr, true);
            continue;
        }
        ClientState& c = anyTicketClient();
        runs::Run r = ticketRun(c, day, minutes);
        // The slot 45 minutes ahead carries an appointment note.
        if (s.offset == 45) r.notdest = cp("Consegna su appuntamento: telefonare prima");
        // Slots not marked assigned are saved with no courier, and undelivered ones stay open.
        if (s.assigned) assign(r);
        save(r, &c, s.delivered);
    }
}

void Office::scheduled() {
    // Runs booked ahead: a daily one, a weekly one and a monthly one from
    // the recurring generator, and a few single bookings.
    Clock::setFixed(at(m_today, m_now));
    // They start on the next working day: a weekly run that began on a
    // Saturday would never fall on a working day.
    Date tomorrow = m_today.addDays(1);
    while (tomorrow.dow() == 1 || tomorrow.dow() == 7) tomorrow = tomorrow.addDays(1);
    struct Recurring {
        size_t client;
        int minutes;
        runs::Cadence cadence;
        int days;
    };
    // client indexes m_clients in kClients order. days is added to tomorrow to give the last day
    // passed to genera.
    const Recurring recurring[] = {
        {9, 9 * 60, runs::Cadence::Giornaliera, 14},  // the bank's morning mail
        {0, 11 * 60 + 30, runs::Cadence::Settimanale, 42},
        {6, 15 * 60, runs::Cadence::Mensile, 92},
    };
    for (const Recurring& rc : recurring) {
        ClientState& c = m_clients[rc.client];
        runs::Run model = ticketRun(c, tomorrow, rc.minutes);
        // Notes are cleared and one ticket is set, so every generated run is alike, apart from the
        // daily one's note.
        model.notmitt.clear();
        model.buoni = 1;
        if (rc.cadence == runs::Cadence::Giornaliera) model.notdest = cp("Posta giornaliera");
        // genera returns how many runs it made; none or no answer stops the build.
        const std::optional<int> n =
            runs::genera(corse(), model, tomorrow, tomorrow.addDays(rc.days), rc.cadence);
        expect(n.has_value() && *n > 0, "corse programmate");
    }
    for (int i = 0; i < 6; ++i) {
        ClientState& c = anyTicketClient();
        // Single bookings fall 1 to 10 days ahead, at 9:00 to 16:30 in 30-minute steps (below(16)
        // gives 0 to 15).
        const Date day = m_today.addDays(1 + m_dice.below(10));
        runs::Run r = ticketRun(c, day, 9 * 60 + 30 * m_dice.below(16));
        expect(runs::saveFuture(corse(), r, std::nullopt) == runs::FutureSaveOutcome::Saved,
               "corsa programmata");
    }
}

// The invoices due by today have been paid, all but one that fell due more
// than ten days ago: the reminder at start lists that one.
void Office::settleInvoices() {
    // Every invoice whose due date has been reached is collected. Among those due ten or more days
    // ago, the one with the latest due date is kept unpaid, and on equal dates the later record
    // wins because !(d < latest) accepts a tie. All the others are flipped to paid.
    Clock::setFixed(at(m_today, m_now));
    data::ScopedTable t("FATTURE");
    data::ordAdd("FATTURE");
    std::vector<uint32_t> due;
    Date latest;
    uint32_t overdue = 0;
    for (t->goTop(); !t->eof(); t->skip()) {
        const Date d = invoicing::scadenza(t->date("DATA"), t->text("PAGAMENTO"));
        if (d > m_today) continue;
        due.push_back(t->recno());
        if (d <= m_today.addDays(-10) && (latest.isEmpty() || !(d < latest))) {
            latest = d;
            overdue = t->recno();
        }
    }
    // At least one such overdue invoice, and two due in all, are needed, or the build stops.
    expect(overdue != 0 && due.size() >= 2, "fatture scadute");
    for (uint32_t recno : due) {
        if (recno == overdue) continue;
        t->goTo(recno);
        // goTo makes the record current, because flipPaid works on the table's current record.
        invoicing::flipPaid(*t);
    }
}

// writeConfig comes first. The registers are filed under a clock set 20 days before the window.
// Books are sold before any run needs them. CORSE is open while runs are saved. The invoice hook
// is removed before invoices are settled.
void Office::make() {
    writeConfig();
    // The window of history covers the 60 days before today.
    const Date start = m_today.addDays(-60);
    // The registers were typed in before the window of history begins.
    Clock::setFixed(at(start.addDays(-20), 9 * 60));
    fileActivities();
    fileClients();
    fileRecipients();
    fileCouriers();

    // A book sold issues its invoice, as the program's installed operation
    // does, without printing it.
    clients::setSoldBookInvoice([] {
        data::Table* clienti = data::findAlias("CLIENTI");
        data::Table* abbonam = data::findAlias("ABBONAM");
        // With either table missing or at end of file, no invoice is issued.
        if (!clienti || !abbonam || clienti->eof() || abbonam->eof()) return;
        const clients::Client client = clients::readClient(*clienti);
        const invoicing::SoldBook book{abbonam->number("TAGLIANDI"), abbonam->text("DALNUM"),
                                       abbonam->text("ALNUM")};
        data::ScopedTable fatture("FATTURE", data::getNewAlias());
        data::ordAdd("FATTURE");
        (void)invoicing::issueBookInvoice(*fatture, client, book, Date::today());
    });

    // Every client with tickets bought its first book in the weeks before;
    // two got a few tickets as a gift.
    for (size_t i = 0; i < m_clients.size(); ++i) {
        ClientState& c = m_clients[i];
        if (c.plan->bookSize == 0) continue;
        sellBook(c, start.addDays(-19 + static_cast<int>(i) / 2), 10 * 60 + static_cast<int>(i),
                 c.plan->bookSize);
    }
    // The gift books of 5 go to clients 4 and 14 the day before the window. Being newer than the
    // first books, they are used only once those run out.
    sellBook(m_clients[4], start.addDays(-1), 16 * 60, 5, true);
    sellBook(m_clients[14], start.addDays(-1), 16 * 60 + 5, 5, true);

    data::ScopedTable corse("CORSE");
    // All three indexes of CORSE are opened, with focus on CORSE.
    for (const char* tag : {"CORSE", "FUTURE", "SOSPESI"}) data::ordAdd(tag);
    data::ordSetFocus("CORSE");
    // From here corse() is usable by save and scheduled.
    m_corse = &corse.table();
    for (int i = 0; i < 60; ++i) pastDay(start.addDays(i), i);
    today();
    scheduled();
    // Cleared before the table closes, so no later step can reach a closed table through corse().
    m_corse = nullptr;
    corse.close();
    // With the hook removed, nothing more issues book invoices.
    clients::setSoldBookInvoice({});
    settleInvoices();
}

// True when the folder holds a table, memo or index file.
bool holdsTables(const fs::path& dir) {
    // An error reading the folder ends the loop and gives false.
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        // Extensions are compared in upper case, so ".dbf" counts too.
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (ext == ".DBF" || ext == ".DBT" || ext == ".NTX") return true;
    }
    return false;
}

// The console's messages without the wait box's progress texts ("Verifica
// archivi in corso..."): making the office is one step for the user.
class QuietPort : public UserPort {
public:
    // Only messages and waiting for events reach the console port. Beeps, the wait box, event
    // processing and window enabling do nothing.
    QuietPort() : m_console(makeConsolePort()) {}
    int showMessage(const QString& text, int mode, const QString& title) override {
        return m_console->showMessage(text, mode, title);
    }
    void beep() override {}
    void openWaitBox(const QString&, const QString&, std::optional<int>, std::optional<int>,
                     bool) override {}
    void setWaitText(const QString&, bool) override {}
    void setWaitPos(int) override {}
    void closeWaitBox() override {}
    void processEvents() override {}
    void waitForEvents() override { m_console->waitForEvents(); }
    void disableActiveWindow() override {}
    void enableDisabledWindow() override {}

private:
    std::unique_ptr<UserPort> m_console;
};

class ScopedQuietPort {
public:
    // Installs a QuietPort and keeps the port it replaced, which the destructor puts back. Copying
    // is deleted so the restore happens once.
    ScopedQuietPort() : m_previous(setUserPort(std::make_unique<QuietPort>())) {}
    ~ScopedQuietPort() { setUserPort(std::move(m_previous)); }
    ScopedQuietPort(const ScopedQuietPort&) = delete;
    ScopedQuietPort& operator=(const ScopedQuietPort&) = delete;

private:
    std::unique_ptr<UserPort> m_previous;
};

// A private work folder for this run, as a station has one, removed at the end.
class WorkFolder {
public:
    // mkdtemp fills in the XXXXXX of the writable buffer. If it fails, m_path stays empty and the
    // instance folder is left as it was, which ok() reports.
    WorkFolder() {
        std::string tmpl = tempFolder() + "/drav-demo-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) m_path = buf.data();
        m_saved = instanceFolder();
        // The instance folder is set with a trailing slash.
        if (!m_path.empty()) setInstanceFolder(m_path + "/");
    }
    // The earlier instance folder is restored before the work folder and everything in it is
    // removed.
    ~WorkFolder() {
        setInstanceFolder(m_saved);
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    bool ok() const { return !m_path.empty(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

private:
    std::string m_path, m_saved;
};

// The folder the office is written in: a hidden sibling of the target on
// the same file system, removed with what is left in it unless it was moved.
class Staging {
public:
    // The name is a hidden sibling in the target's parent, so the final rename stays on one file
    // system.
    explicit Staging(const fs::path& target) {
        std::string tmpl =
            (target.parent_path() / ("." + target.filename().string() + ".demo-XXXXXX")).string();
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) m_path = buf.data();
    }
    ~Staging() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    bool ok() const { return !m_path.empty(); }
    const fs::path& path() const { return m_path; }

    // The staging folder becomes the target in one rename when the target
    // is empty (a rename may replace an empty folder); a target holding
    // other files gets the office's files one by one.
    bool moveInto(const fs::path& target) {
        std::error_code ec;
        ::chmod(m_path.c_str(), 0755 & ~currentUmask());
        // A rename onto an empty folder replaces it. On success m_path is cleared, so the
        // destructor removes nothing.
        fs::rename(m_path, target, ec);
        if (!ec) {
            m_path.clear();
            return true;
        }
        // Otherwise each entry is renamed into the target in turn. The first failure returns
        // false, leaving files already moved in the target and the rest in staging for the
        // destructor to remove.
        for (const fs::directory_entry& e : fs::directory_iterator(m_path, ec)) {
            fs::rename(e.path(), target / e.path().filename(), ec);
            if (ec) return false;
        }
        return !ec;
    }

private:
    // umask can only be read by setting it, so it is set to 0 and restored at once. This affects
    // the whole process for that moment.
    static mode_t currentUmask() {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }
    fs::path m_path;
};

}  // namespace

// dir may end in a slash: "demo/" normalises with an empty file name, so its parent "demo" becomes
// the target. Missing folders are created.
DemoResult makeDemoOffice(const std::string& dir, const QDateTime& now) {
    std::error_code ec;
    fs::path target = fs::path(dir).lexically_normal();
    if (target.filename().empty()) target = target.parent_path();
    fs::create_directories(target, ec);
    if (ec || !fs::is_directory(target)) {
        std::cerr << "drav-admin: la cartella " << dir << " non si crea: " << ec.message() << "\n";
        return DemoResult::Failed;
    }
    // A target already holding tables, memos, indexes or the configuration file is refused.
    if (holdsTables(target) || fs::exists(target / shell::kConfigFile)) {
        std::cerr << "drav-admin: la cartella " << dir
                  << " contiene gi\xC3\xA0 degli archivi: l'ufficio di prova si crea solo in una "
                     "cartella vuota\n";
        return DemoResult::NotEmpty;
    }
    // The office is written in a folder of its own beside the target and
    // takes the target's place only when it is whole: a run cut short
    // leaves the target as it was, never half an office.
    Staging staging(target);
    if (!staging.ok()) {
        std::cerr << "drav-admin: la cartella " << dir << " non si scrive\n";
        return DemoResult::Failed;
    }
    // The earlier working folder is kept so it can be restored once the build ends.
    const fs::path previous = fs::current_path(ec);
    // The build writes into the working folder, so moving into staging places the whole office
    // there.
    fs::current_path(staging.path(), ec);
    if (ec) {
        std::cerr << "drav-admin: la cartella " << staging.path().string()
                  << " non si apre: " << ec.message() << "\n";
        return DemoResult::Failed;
    }
    // Stays Failed unless make returns normally.
    DemoResult result = DemoResult::Failed;
    {
        WorkFolder work;
        ScopedQuietPort quiet;
        // The two-digit date format and the clock are process-wide, and the build relies on both
        // from the start.
        setDateFormat(DateFormat::TwoDigitYear);
        Clock::setFixed(now);
        try {
            if (!work.ok()) throw Failure("cartella di lavoro non creata");
            if (!data::createDb(data::schemaTables())) throw Failure("archivi non creati");
            const QDate d = now.date();
            Office office(Date::fromYmd(d.year(), d.month(), d.day()),
                          now.time().hour() * 60 + now.time().minute());
            office.make();
            result = DemoResult::Made;
        } catch (const Failure& f) {
            // Failure carries the step that failed, taken from its expect.
            std::cerr << "drav-admin: ufficio di prova non completato: " << f.what() << "\n";
        } catch (const Abandoned&) {
            // Abandoned ends the build like a Failure, without a step name.
            std::cerr << "drav-admin: ufficio di prova non completato\n";
        } catch (const ProgramEnd&) {
            // ProgramEnd is caught too, so the cleanup below still runs.
            std::cerr << "drav-admin: ufficio di prova non completato\n";
        }
        // Runs whether or not the build succeeded. It comes before the block ends, while the quiet
        // port and work folder are still in place; their destructors then restore the previous
        // state.
        clients::setSoldBookInvoice({});
        data::closeAll();
        Clock::setFixed(now);
    }
    // The earlier working folder is restored before staging is moved or removed.
    fs::current_path(previous, ec);
    // Moving happens only for a complete office. Otherwise the Staging destructor deletes
    // everything written.
    if (result == DemoResult::Made && !staging.moveInto(target)) {
        std::cerr << "drav-admin: l'ufficio di prova non si sposta in " << dir << "\n";
        result = DemoResult::Failed;
    }
    return result;
}

}  // namespace drav::admin
