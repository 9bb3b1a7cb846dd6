// The electronic invoices: every file made is checked by xmllint against
// the official schema (kept beside the checkout in ../shared/fatturapa, or
// in the folder named by DRAV_FATTURAPA_DIR); the amounts as a table of
// cases; the refusals; the register's button and drav-admin; the
// progressive shared by two stations and kept by a station killed at any
// write.
#include "tests/invoicing/InvoicingFixture.h"

#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/os/File.h"
#include "invoicing/FatturaExport.h"
#include "invoicing/FatturaPA.h"
#include "tests/data/AdminRun.h"
#include "tests/shell/DravRun.h"
#include "tests/support/Child.h"
#include "util/Cp1252.h"
#include "util/IniFile.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace drav::invoicing::test {
namespace {

namespace fs = std::filesystem;
using clients::padTo;

// The issuer's number names every file written: IT, then the number, then _ and a five-digit
// progressive.
constexpr const char* kIssuerVat = "01234567897";
constexpr const char* kCustomerVat = "12345678903";

// ---- The schema ----------------------------------------------------------------

std::string schemaFolder() {
    // A non-empty DRAV_FATTURAPA_DIR wins; otherwise the folder beside the source root is used.
    if (const char* dir = std::getenv("DRAV_FATTURAPA_DIR"); dir && *dir) return dir;
    return std::string(DRAV_SOURCE_ROOT) + "/../shared/fatturapa";
}
constexpr const char* kSchema = "Schema_del_file_xml_FatturaPA_v1.2.2.xsd";

// Why the files cannot be checked here; "" when they can.
std::string schemaMissing() {
    const std::string dir = schemaFolder();
    // Both files are needed: the catalog is handed to xmllint through XML_CATALOG_FILES when
    // checking against the schema.
    if (!fs::exists(dir + "/" + kSchema) || !fs::exists(dir + "/catalog.xml"))
        return "FatturaPA schema not found in " + dir +
               " (set DRAV_FATTURAPA_DIR to the folder holding " + kSchema + " and catalog.xml)";
    // A nonzero status means xmllint could not be run.
    if (drav::test::runCommand("xmllint --version >/dev/null 2>&1") != 0)
        return "xmllint not installed (Debian package libxml2-utils)";
    return {};
}

// The test is skipped with the reason, so a machine without the schema or xmllint does not report
// a failure.
#define SKIP_WITHOUT_SCHEMA() \
    if (const std::string why = schemaMissing(); !why.empty()) GTEST_SKIP() << why

// xmllint's complaints about a file; "" when the schema accepts it.
std::string schemaErrorsOfFile(const std::string& path) {
    const std::string dir = schemaFolder();
    std::string out;
    // stderr is merged into the captured output, so the complaints reach out. --noout keeps the
    // document itself out of it, and --nonet keeps xmllint off the network.
    const int code = drav::test::runCommand("XML_CATALOG_FILES='" + dir +
                                                "/catalog.xml' xmllint --noout --nonet --schema '" +
                                                dir + "/" + kSchema + "' '" + path + "' 2>&1",
                                            &out);
    // A failure with no output still gives a non-empty text, so comparing with "" always shows it.
    return code == 0 ? std::string() : out.empty() ? "xmllint failed" : out;
}

std::string schemaErrors(const std::string& xml) {
    // check.xml in the current folder, the fixture's temporary one, is rewritten on each call.
    const std::string path = fs::current_path().string() + "/check.xml";
    // The temporary stream is flushed and closed at the end of the statement, before xmllint reads
    // the file.
    std::ofstream(path, std::ios::binary) << xml;
    return schemaErrorsOfFile(path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// ---- Invoices ------------------------------------------------------------------

// The issuer's settings as the office would fill them in.
void writeIssuer(double iva = 22) {
    writeConfig(iva, 1);
    // writeConfig has just truncated the file and written [Vars]; these sections are appended
    // after it.
    std::ofstream out("DRAV.CFG", std::ios::binary | std::ios::app);
    out << "[Intestazione]\r\nNOME=Pony Express di Rossi & C.\r\nPARTIVA=" << kIssuerVat
        << "\r\n[FatturaPA]\r\nINDIRIZZO=Via Roma 1\r\nCAP=20100\r\nCOMUNE=Milano\r\n"
           "PROVINCIA=MI\r\n";
}

// A complete customer copy on an invoice of lines (quantity, description, price).
Invoice invoice(int numero, const std::vector<LineSpec>& lines,
                const std::string& partiva = kCustomerVat) {
    Invoice f = card("BIANCHI", ymd(2026, 3, 5), lines, "30 giorni data fattura");
    f.numero = numero;
    f.ragsoc[0] = padTo("Bianchi Spedizioni S.r.l.", 35);
    f.ragsoc[1] = padTo("Ufficio amministrazione", 35);
    f.indirizzo = padTo("Corso Buenos Aires 3", 35);
    f.cap = "20124";
    f.citta = padTo("Milano", 35);
    f.provincia = "MI";
    // The customer number is padded to 16, so the same field can hold a 16-character fiscal code,
    // as in the fiscal code case.
    f.partiva = padTo(partiva, 16);
    return f;
}

FatturaSettings settings() {
    writeIssuer();
    // The settings are read back through the rules from the file just written; any problem fails
    // the test, showing the first one.
    SettingsReading r = readFatturaSettings();
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    return *r.settings;
}

// ---- Files that the schema accepts ------------------------------------------------

TEST_F(InvoicingTest, EveryKindOfInvoiceMakesAFileTheSchemaAccepts) {
    SKIP_WITHOUT_SCHEMA();
    const FatturaSettings s = settings();

    clients::Client client = clients::newClient();
    client.cliente = padTo("BIANCHI", 35);
    client.ragsoc[0] = padTo("Bianchi Spedizioni S.r.l.", 35);
    client.indirizzo = padTo("Corso Buenos Aires 3", 35);
    client.cap = "20124";
    client.citta = padTo("Milano", 35);
    client.provincia = "MI";
    client.partiva = padTo(kCustomerVat, 11);
    client.costoclie = 1.80;
    client.pagamento = padTo("30 giorni data fattura", 25);
    // Fifty tickets at the client's 1,80 make 90.00. Tax at 22% is 19.80, so the total is 109.80,
    // and the due date of 2026-04-04 is 30 days after 5 March.
    Invoice book = bookInvoice(client, {50, "A0001", "A0050"}, ymd(2026, 3, 5));
    book.numero = 1;

    std::vector<LineSpec> ten;
    for (int n = 1; n <= 10; ++n)
        ten.push_back({double(n), "Consegna urgente zona " + std::to_string(n), 2.35 * n});
    // The last two lines become an exempt # line and a text-only line with zero quantity and
    // price.
    ten[8] = {1, "Spese anticipate #", 30};
    ten[9] = {0, "Come da accordi del 01/03", 0};

    // A lowercase fiscal code in place of the VAT number is expected in upper case, ahead of the
    // Anagrafica block.
    Invoice fiscalCode = invoice(3, {{2, "Consegne cittadine", 5}}, "rssmra80a01f205x");
    Invoice euro = invoice(
        4, {{1, cp("Supplemento notturno 5 € a corsa"), 5}, {0, "Listino & condizioni <2026>", 0}});
    // Quantity -1 comes out as quantity 1.00 at price -4.50. A price with no quantity gives a
    // total of 0.00, and an amount with no description gets kLineWithoutDescription.
    Invoice credit = invoice(5, {{3, "Consegne", 4.5},
                                 {-1, "Storno consegna non fatta", 4.5},
                                 {0, "Prezzo indicativo", 9.99},
                                 {2, "", 1.25}});
    Invoice exemptOnly = invoice(6, {{1, "#", 12.40}});

    const struct {
        const char* what;
        Invoice f;
        std::vector<std::string> holds;
    } cases[] = {
        {"ticket book",
         book,
         {"<Descrizione>Abbonamento da n\xC2\xB0 50 consegne cittadine</Descrizione>",
          "<Quantita>50.00</Quantita>", "<PrezzoTotale>90.00</PrezzoTotale>",
          "<Descrizione>Tagliandi dal n\xC2\xB0 A0001 al n\xC2\xB0 A0050</Descrizione>",
          "<Imposta>19.80</Imposta>", "<ImportoTotaleDocumento>109.80</ImportoTotaleDocumento>",
          "<DataScadenzaPagamento>2026-04-04</DataScadenzaPagamento>"}},
        {"ten lines",
         invoice(2, ten),
         {"<NumeroLinea>10</NumeroLinea>", "<Natura>N1</Natura>",
          std::string("<RiferimentoNormativo>") + kExemptReference + "</RiferimentoNormativo>",
          "<Descrizione>Spese anticipate</Descrizione>",
          "<Descrizione>Come da accordi del 01/03</Descrizione>\n        <PrezzoUnitario>0.00",
          "<ModalitaPagamento>MP05</ModalitaPagamento>", "<RegimeFiscale>RF01</RegimeFiscale>"}},
        {"fiscal code only",
         fiscalCode,
         {"<CodiceFiscale>RSSMRA80A01F205X</CodiceFiscale>\n        <Anagrafica>"}},
        {"euro sign",
         euro,
         {"<Descrizione>Supplemento notturno 5 EUR a corsa</Descrizione>",
          "Listino &amp; condizioni &lt;2026&gt;", "Pony Express di Rossi &amp; C."}},
        {"credit, price without quantity, amount without description",
         credit,
         {"<Quantita>1.00</Quantita>\n        <PrezzoUnitario>-4.50</PrezzoUnitario>\n"
          "        <PrezzoTotale>-4.50</PrezzoTotale>",
          "<Quantita>0.00</Quantita>\n        <PrezzoUnitario>9.99</PrezzoUnitario>\n"
          "        <PrezzoTotale>0.00</PrezzoTotale>",
          std::string("<Descrizione>") + kLineWithoutDescription + "</Descrizione>"}},
        {"only an exempt line", exemptOnly, {"<Natura>N1</Natura>", "<Imposta>0.00</Imposta>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must first pass the rules' own checks; only then is its XML, with progressive
        // 00042, checked against the schema and searched for each fragment.
        ASSERT_TRUE(fatturaProblems(c.f, s).empty()) << fatturaProblems(c.f, s).front();
        const std::string xml = fatturaXml(c.f, s, "00042");
        EXPECT_EQ(schemaErrors(xml), "") << xml;
        for (const std::string& h : c.holds) EXPECT_TRUE(has(xml, h)) << h << "\n" << xml;
        EXPECT_TRUE(has(xml, "<ProgressivoInvio>00042</ProgressivoInvio>"));
    }
}

// ---- The amounts -------------------------------------------------------------------

TEST(FatturaAmounts, LineTotalsTaxPerRateRoundedHalfAwayFromZeroAndTheTotal) {
    struct Case {
        const char* what;
        std::vector<LineSpec> lines;
        // A rate of 2000 hundredths is 20%.
        long long rate;  // hundredths of a percent
        std::vector<long long> lineTotals;
        long long taxable, tax, exempt, total;  // cents
    };
    // Worked: 10 × 2.50 = 2500 taxable at 20% gives 500, and 3000 is exempt, so the total is 6000.
    // For 22% of 25 cents, 5.5 rounds to 6 and -5.5 to -6. Two lines of 25 are taxed on 50, giving
    // 11, not 6 + 6. At 10%, 345 gives 34.5, which rounds to 35. For 20.50% of 1000, the tax is
    // 205. The line with neither quantity nor description yields no line total.
    const Case cases[] = {
        {"the printed example",
         {{10, "", 2.50}, {1, "Spese anticipate #", 30}},
         2000,
         {2500, 3000},
         2500,
         500,
         3000,
         6000},
        {"half a cent rounds up", {{1, "a", 0.25}}, 2200, {25}, 25, 6, 0, 31},
        {"and away from zero below it", {{-1, "a", 0.25}}, 2200, {-25}, -25, -6, 0, -31},
        {"tax on the rate's sum, not per line",
         {{1, "a", 0.25}, {1, "b", 0.25}},
         2200,
         {25, 25},
         50,
         11,
         0,
         61},
        {"no binary drift: 3 x 1.15 at 10%", {{3, "a", 1.15}}, 1000, {345}, 345, 35, 0, 380},
        {"a fractional rate", {{1, "a", 10}}, 2050, {1000}, 1000, 205, 0, 1205},
        {"quantity without price and price without quantity",
         {{5, "a", 0}, {0, "b", 7.77}, {0, "", 3}},
         2200,
         {0, 0},
         0,
         0,
         0,
         0},
        {"large amounts",
         {{999, "a", 99999.99}},
         2200,
         {9989999001LL},
         9989999001LL,
         2197799780LL,
         0,
         12187798781LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice f = newInvoice(ymd(2026, 3, 5));
        for (size_t i = 0; i < c.lines.size(); ++i)
            f.lines[i] = {c.lines[i].quant, padTo(c.lines[i].descr, 40), c.lines[i].impor};
        const FatturaAmounts a = fatturaAmounts(f, c.rate);
        std::vector<long long> totals;
        for (const FatturaLine& l : a.lines) totals.push_back(l.totalCents);
        EXPECT_EQ(totals, c.lineTotals);
        long long taxable = 0, tax = 0, exempt = 0;
        // Exempt summaries add to the exempt sum and must carry rate 0; the others carry the
        // case's rate.
        for (const FatturaSummary& s : a.summaries) {
            (s.exempt ? exempt : taxable) += s.taxableCents;
            tax += s.taxCents;
            EXPECT_EQ(s.rateHundredths, s.exempt ? 0 : c.rate);
        }
        EXPECT_EQ(taxable, c.taxable);
        EXPECT_EQ(tax, c.tax);
        EXPECT_EQ(exempt, c.exempt);
        EXPECT_EQ(a.totalCents, c.total);
    }
}

// ---- Refusals, and the files written --------------------------------------------

TEST_F(InvoicingTest, RefusedInvoicesAreNamedWithTheirFieldAndTheOthersStillGo) {
    SKIP_WITHOUT_SCHEMA();
    writeIssuer();
    // This customer number is refused and named under PARTIVA.
    Invoice badVat = invoice(2, {{1, "Consegna", 10}}, "12345678901");
    Invoice noAddress = invoice(3, {{1, "Consegna", 10}});
    // Missing both the address and the CAP gives invoice 3 two refusals, so there are three in
    // all.
    noAddress.indirizzo = padTo("", 35);
    noAddress.cap = "     ";
    // The blank invoice yields neither a file nor a refusal: five invoices give two files and
    // three refusals.
    Invoice blank = newInvoice(Date());  // a save cut short: no invoice
    const std::vector<Invoice> all = {invoice(1, {{2, "Consegne", 10}}), badVat, noAddress, blank,
                                      invoice(4, {{1, "Consegna", 20}})};

    const ExportReport r = exportFatture(all, "OUT");
    EXPECT_EQ(r.failure, "");
    // The progressives go 00001 and 00002 in order; refused invoices take none.
    EXPECT_EQ(r.files, (std::vector<std::string>{std::string("IT") + kIssuerVat + "_00001.xml",
                                                 std::string("IT") + kIssuerVat + "_00002.xml"}));
    ASSERT_EQ(r.refused.size(), 3u);
    EXPECT_TRUE(has(r.refused[0], "Fattura n. 2 del 05/03/26")) << r.refused[0];
    EXPECT_TRUE(has(r.refused[0], "PARTIVA")) << r.refused[0];
    EXPECT_TRUE(has(r.refused[1], "Fattura n. 3 del 05/03/26") && has(r.refused[1], "INDIRIZZO"));
    EXPECT_TRUE(has(r.refused[2], "Fattura n. 3 del 05/03/26") && has(r.refused[2], "CAP"));
    for (const std::string& name : r.files) {
        EXPECT_EQ(schemaErrorsOfFile("OUT/" + name), "") << name;
        // IT, eleven digits and _ make 14 characters, so substr(14, 5) is the progressive, which
        // must equal ProgressivoInvio inside the file.
        EXPECT_TRUE(has(readFile("OUT/" + name), "<ProgressivoInvio>" + name.substr(14, 5)));
    }
    // The message joins its lines with ;.
    EXPECT_TRUE(has(exportMessage(r, "OUT"),
                    "2 fatture elettroniche scritte nella cartella OUT.;"
                    "Non esportate:;Fattura n. 2"));
    // A long list of refusals stays a message that fits on the screen.
    const ExportReport many = exportFatture(std::vector<Invoice>(30, noAddress), "OUT");
    const std::string message = exportMessage(many, "OUT");
    EXPECT_EQ(std::count(message.begin(), message.end(), ';'), 21) << message;
    EXPECT_TRUE(has(message, ";... e altri 41 motivi")) << message;

    // The same invoice again: a new file under a new number; DRAV.CFG keeps
    // everything else as it was.
    const std::string before = readFile("DRAV.CFG");
    const ExportReport again = exportFatture({all[0]}, "OUT");
    EXPECT_EQ(again.files,
              (std::vector<std::string>{std::string("IT") + kIssuerVat + "_00003.xml"}));
    EXPECT_EQ(readFile("DRAV.CFG"),
              std::string(before).replace(before.find("PROGRESSIVO=2"), 13, "PROGRESSIVO=3"));
    // A file of the next name already there is never replaced.
    std::ofstream("OUT/IT" + std::string(kIssuerVat) + "_00004.xml") << "altro";
    EXPECT_EQ(exportFatture({all[0]}, "OUT").files,
              (std::vector<std::string>{std::string("IT") + kIssuerVat + "_00005.xml"}));
    EXPECT_EQ(readFile("OUT/IT" + std::string(kIssuerVat) + "_00004.xml"), "altro");
}

TEST_F(InvoicingTest, AMissingOrMalformedSettingRefusesEveryInvoiceNamingTheKey) {
    const struct {
        const char *section, *key, *value, *named;
    } cases[] = {
        {"Intestazione", "PARTIVA", "", "PARTIVA"},
        {"Intestazione", "PARTIVA", "01234567890", "PARTIVA"},
        {"Intestazione", "NOME", "", "NOME"},
        {"FatturaPA", "CAP", "2010", "CAP"},
        {"FatturaPA", "COMUNE", "", "COMUNE"},
        {"FatturaPA", "REGIME", "RF03", "REGIME"},
        {"FatturaPA", "PAGAMENTO", "bonifico", "PAGAMENTO"},
        {"FatturaPA", "CODFISC", "ABC", "CODFISC"},
        {"Vars", "CFG_IVA", "N0", "CFG_IVA"},
    };
    for (const auto& c : cases) {
        // Each case changes one setting of a good configuration, and the refusal must name the key
        // followed by a space and its section in brackets.
        SCOPED_TRACE(c.key + std::string("=") + c.value);
        writeIssuer();
        IniFile ini = *IniFile::load("DRAV.CFG");
        ini.setValue(c.section, c.key, c.value);
        ASSERT_TRUE(ini.save(fs::current_path().string() + "/DRAV.CFG"));
        const ExportReport r = exportFatture({invoice(1, {{1, "Consegna", 10}})}, "OUT");
        EXPECT_TRUE(r.files.empty());
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_TRUE(has(r.refused[0], std::string(c.named) + " ")) << r.refused[0];
        EXPECT_TRUE(has(r.refused[0], std::string("[") + c.section + "]")) << r.refused[0];
    }
    // A progressive that is no number is never guessed at.
    writeIssuer();
    // The line is appended after [FatturaPA], the last section written. It makes the whole export
    // fail, not a single refusal.
    std::ofstream("DRAV.CFG", std::ios::binary | std::ios::app) << "PROGRESSIVO=12a\r\n";
    const ExportReport r = exportFatture({invoice(1, {{1, "Consegna", 10}})}, "OUT");
    EXPECT_TRUE(r.files.empty());
    EXPECT_TRUE(has(r.failure, "PROGRESSIVO")) << r.failure;
}

// ---- The register's button and drav-admin ---------------------------------------

// Files the invoices into the register as they are, numbers included.
void fileInvoices(data::Table& t, const std::vector<Invoice>& invoices) {
    for (const Invoice& f : invoices) {
        data::dbApp();
        // NUMERO is put directly, so the invoices keep the numbers given rather than ones assigned
        // by the rules.
        t.put("NUMERO", f.numero);
        writeInvoice(t, f);
        t.commit();
        t.unlock();
    }
    // The tables are closed, so the driven program or drav-admin finds them free.
    data::closeAll();
}

TEST_F(InvoicingTest, TheRegistersXmlButtonWritesTheListedInvoicesIntoFatturePA) {
    SKIP_WITHOUT_SCHEMA();
    writeIssuer();
    Invoice noCap = invoice(2, {{1, "Consegna", 10}});
    noCap.cap = "     ";
    fileInvoices(openFatture(), {invoice(1, {{1, "Consegna", 10}}), noCap});

    // The path is made canonical because the message shows the folder's real path.
    const std::string folder = fs::canonical(m_dir.path()).string() + "/FatturePA";
    drav::test::DravRun run = drav::test::runDrav(
        m_dir.path(),
        QString::fromStdString(
            R"(menu Modifica/Fatture...
expect-title Fatture - 2 di 2
answer OK
press 208
key Enter
expect-message 1 fattura elettronica scritta nella cartella )" +
            folder +
            R"(.;Non esportate:;Fattura n. 2 del 05/03/26: il CAP del cliente manca o non ha 5 cifre (campo CAP).
expect-title Fatture - 2 di 2
press 201
quit
)"),
        {.extra = {"--clock", "2026-03-10 09:00"}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();
    // Only invoice 1 is written; the one with no CAP is refused in the message.
    const std::string file = folder + "/IT" + kIssuerVat + "_00001.xml";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(schemaErrorsOfFile(file), "");
}

TEST_F(InvoicingTest, DravAdminExportsTheRegisterBetweenTwoDates) {
    SKIP_WITHOUT_SCHEMA();
    writeIssuer();
    Invoice march = invoice(1, {{1, "Consegna", 10}});
    Invoice noCap = invoice(2, {{1, "Consegna", 10}});
    noCap.cap = "     ";
    Invoice april = invoice(3, {{1, "Consegna", 10}});
    april.data = ymd(2026, 4, 2);
    fileInvoices(openFatture(), {march, noCap, april});

    std::string out;
    const std::string cmd = drav::test::adminPath() + " fatturapa " + fs::current_path().string() +
                            " " + fs::current_path().string() + "/XML";
    // Dates are accepted both as dd/mm/yyyy and as yyyymmdd. With one refusal the command ends
    // with status 1 and prints one line naming it; April's invoice falls outside the range.
    EXPECT_EQ(drav::test::runCommand(cmd + " --from 01/03/2026 --to 20260331 2>/dev/null", &out),
              1);
    EXPECT_EQ(drav::test::lines(out).size(), 1u) << out;
    EXPECT_TRUE(has(out, "Fattura n. 2 del 05/03/26") && has(out, "CAP")) << out;
    ASSERT_TRUE(fs::exists("XML/IT" + std::string(kIssuerVat) + "_00001.xml"));
    EXPECT_EQ(schemaErrorsOfFile("XML/IT" + std::string(kIssuerVat) + "_00001.xml"), "");
    EXPECT_TRUE(has(readFile("XML/IT" + std::string(kIssuerVat) + "_00001.xml"),
                    "<Data>2026-03-05</Data>"));

    // From April only invoice 3 goes, with no refusal, so the status is 0 and nothing is printed;
    // XML then holds two files.
    EXPECT_EQ(drav::test::runCommand(cmd + " --from 20260401 2>/dev/null", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(fs::exists("XML/IT" + std::string(kIssuerVat) + "_00002.xml"));
    EXPECT_EQ(std::distance(fs::directory_iterator("XML"), fs::directory_iterator()), 2);
}

// ---- The progressive: two stations, and a station killed -----------------------

// A station taking progressives as fast as it can once told to go.
DRAV_TEST_CHILD(takeProgressives, args) {
    if (::chdir(args[0].c_str()) != 0) return 2;
    // The child waits for a line, so both stations start taking at the same moment.
    drav::test::childReadLine();
    for (int i = 0; i < std::stoi(args[1]); ++i) {
        std::string problem;
        const std::optional<long long> n = takeProgressive("DRAV.CFG", &problem);
        // A failed take ends the child with 3, which the parent sees in wait.
        if (!n) return 3;
        drav::test::childWriteLine(std::to_string(*n));
    }
    return 0;
}

TEST_F(InvoicingTest, TwoStationsNeverTakeTheSameProgressive) {
    writeIssuer();
    constexpr int kEach = 40;
    std::vector<drav::test::ChildProcess> stations;
    for (int i = 0; i < 2; ++i)
        stations.push_back(
            drav::test::startChild("takeProgressives", {m_dir.path(), std::to_string(kEach)}));
    // Both are told to go only after both are running, so their takes overlap.
    for (auto& s : stations) s.writeLine("go");
    std::multiset<long long> taken;
    for (auto& s : stations) {
        for (int i = 0; i < kEach; ++i) taken.insert(std::stoll(s.readLine()));
        EXPECT_EQ(s.wait(), 0);
    }
    std::set<long long> distinct(taken.begin(), taken.end());
    // 80 distinct numbers with the highest at 80 means none was repeated and none skipped, and
    // DRAV.CFG ends at the last one.
    EXPECT_EQ(distinct.size(), size_t(2 * kEach));
    EXPECT_EQ(*distinct.rbegin(), 2 * kEach);
    EXPECT_EQ(
        IniFile::load(fs::current_path().string() + "/DRAV.CFG")->value("FatturaPA", "PROGRESSIVO"),
        std::to_string(2 * kEach));
}

std::vector<Invoice> threeInvoices() {
    return {invoice(1, {{1, "Consegna", 10}}), invoice(2, {{2, "Consegne", 10}}),
            invoice(3, {{3, "Consegne", 10}})};
}

// A station exporting three invoices, killed just before its n-th write
// (0: never); it tells how many writes it made.
DRAV_TEST_CHILD(exportKilled, args) {
    if (::chdir(args[0].c_str()) != 0) return 2;
    setDateFormat(DateFormat::TwoDigitYear);
    const long killAt = std::stol(args[1]);
    long writes = 0;
    data::setWriteFault([&](const std::string&, uint64_t, size_t, size_t*) {
        // writes starts at 0 and is incremented before the test, so a killAt of 0 never matches
        // and the export runs to its end.
        if (++writes == killAt) ::raise(SIGKILL);
        return 0;
    });
    const ExportReport r = exportFatture(threeInvoices(), "OUT");
    drav::test::childWriteLine(std::to_string(r.files.size()) + " " + std::to_string(writes));
    return 0;
}

TEST_F(InvoicingTest, AStationKilledAtAnyWriteNeverLetsAProgressiveBeUsedTwice) {
    SKIP_WITHOUT_SCHEMA();
    {
        writeIssuer();
        drav::test::ChildProcess whole =
            drav::test::startChild("exportKilled", {m_dir.path(), "0"});
        // Three files and six writes: the progressive is written, then the file, for each invoice.
        EXPECT_EQ(whole.readLine(), "3 6") << "a progressive and a file per invoice";
        EXPECT_EQ(whole.wait(), 0);
    }
    for (long killAt = 1; killAt <= 6; ++killAt) {
        SCOPED_TRACE("killed before write " + std::to_string(killAt));
        fs::remove_all("OUT");
        writeIssuer();
        const std::string before = readFile("DRAV.CFG");
        drav::test::ChildProcess station =
            drav::test::startChild("exportKilled", {m_dir.path(), std::to_string(killAt)});
        // wait reports a process killed by a signal as 128 plus the signal number.
        EXPECT_EQ(station.wait(), 128 + SIGKILL);

        // DRAV.CFG whole, with the numbers taken before the kill.
        const long taken = killAt / 2;
        const std::string after = readFile("DRAV.CFG");
        // When numbers were taken, PROGRESSIVO is appended at the end of the file; otherwise
        // DRAV.CFG is byte for byte as before.
        EXPECT_EQ(after, taken ? before + "PROGRESSIVO=" + std::to_string(taken) + "\r\n" : before);
        // Only whole files under their names.
        std::set<std::string> old;
        if (fs::exists("OUT"))
            for (const auto& e : fs::directory_iterator("OUT")) {
                const std::string name = e.path().filename().string();
                // Names beginning with a dot are left out of both the count and the schema check.
                if (name.front() == '.') continue;
                old.insert(name);
                EXPECT_EQ(schemaErrorsOfFile(e.path().string()), "") << name;
            }
        // Whole files number (killAt - 1) / 2: a file exists only once the write after its
        // progressive has been made.
        EXPECT_EQ(old.size(), size_t((killAt - 1) / 2));

        // The next export goes on after every number taken.
        const ExportReport r = exportFatture(threeInvoices(), "OUT");
        ASSERT_EQ(r.files.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(r.files[i], std::string("IT") + kIssuerVat + "_" +
                                      progressiveText(taken + 1 + long(i)) + ".xml");
            EXPECT_FALSE(old.count(r.files[i]));
        }
    }
}

}  // namespace
}  // namespace drav::invoicing::test
