// The recipient and courier registers without a window: the duplicate
// checks of their saves, the courier code in capitals, the delete of a
// courier with his advances, and the card's rules and print lines.
#include "tests/clients/ClientsFixture.h"

#include "clients/CourierRules.h"
#include "clients/RecipientRules.h"
#include "data/access/ScopedTable.h"

namespace drav::clients::test {
namespace {

// Tests the recipient and courier save, delete and card functions straight against tables built
// from the schema. Each test opens its table with the tags it needs and builds records whose
// fields are padded to their widths. It then checks the outcome of each save together with the
// messages() list. A refused save must add exactly one message, with the expected text and mode 1.
// An accepted save must leave the count of messages unchanged.
class RegisterRules : public ClientsTest {
protected:
    // Creates the three tables from the schema before any test opens one of them.
    RegisterRules() {
        for (const char* t : {"DESTINAT", "PONY", "ACCONTI"}) makeSchemaTable(t);
    }

    // Opens the named table, adds each listed tag with ordAdd in the order given, and moves to the
    // top. The table is returned, so a save can be given it directly.
    data::Table& openTable(const char* name, std::vector<const char*> tags) {
        data::Table& t = data::dbOpen(true, name);
        for (const char* tag : tags) data::ordAdd(tag);
        t.goTop();
        return t;
    }

    // Starts from newRecipient and pads the name and the town to 35 characters, the widths the
    // read-back comparisons expect.
    static Recipient recipient(const std::string& name, const std::string& town = {}) {
        Recipient r = newRecipient();
        r.cliente = padTo(name, 35);
        r.citta = padTo(town, 35);
        return r;
    }
    // Pads the name to 35 and the code to 4, so a code such as "AB" is held as "AB  ", as the
    // delete test checks.
    static Courier courier(const std::string& name, const std::string& sigla) {
        Courier c = newCourier();
        c.nominativo = padTo(name, 35);
        c.sigla = padTo(sigla, 4);
        return c;
    }

    // Appends one advance for the given code, dated 1 April 2026, through a ScopedTable of its
    // own. It is committed and unlocked before the scope closes, so no lock of it is left when the
    // courier delete runs.
    void addAdvance(const std::string& pony, double importo) {
        data::ScopedTable acconti("ACCONTI");
        data::ordAdd("ACCONTI");
        data::dbApp();
        acconti->put("PONY", pony);
        acconti->put("DATA", Date::fromYmd(2026, 4, 1));
        acconti->put("IMPORTO", importo);
        acconti->commit();
        acconti->unlock();
    }
    // Lists the PONY field of every remaining advance in ACCONTI tag order, through a table opened
    // under a new alias. In that order the blank code comes before ABCD.
    std::vector<std::string> advanceOwners() {
        data::ScopedTable acconti("ACCONTI", data::getNewAlias());
        data::ordAdd("ACCONTI");
        std::vector<std::string> out;
        for (acconti->goTop(); !acconti->eof(); acconti->skip())
            out.push_back(acconti->text("PONY"));
        return out;
    }

    // ASSERT_EQ returns from this helper when the count is wrong, so back() is never read on a
    // list that did not grow.
    void expectRefused(const QString& text, size_t shownBefore) {
        ASSERT_EQ(messages().size(), shownBefore + 1);
        EXPECT_EQ(messages().back().text, text);
        EXPECT_EQ(messages().back().mode, 1);
    }
};

// A name is filed once whatever its letter case; an edit that keeps the
// name never looks, a change of case only meets the recipient's own record;
// a name that only begins with a filed one is free.
TEST_F(RegisterRules, RecipientNamesAreUnique) {
    data::Table& t = openTable("DESTINAT", {"DESTINAT"});
    ASSERT_EQ(saveRecipient(t, recipient("Rossi Mario", "MILANO"), std::nullopt),
              SaveOutcome::Saved);
    // Every case goes back to this record first, so an edit case reads the fields Rossi holds at
    // that moment.
    const uint32_t rossi = t.recno();
    ASSERT_EQ(saveRecipient(t, recipient("Bianchi"), std::nullopt), SaveOutcome::Saved);

    // The cases run in order on one table, so later cases see what earlier ones saved. The new
    // "Rossi" filed by the second case stays, and the last rename leaves the record named "Rossi
    // Mario & C.".
    const struct {
        const char* what;
        std::optional<uint32_t> editing;
        const char* name;
        SaveOutcome outcome;
    } cases[] = {
        {"new, other case", std::nullopt, "ROSSI MARIO", SaveOutcome::Duplicate},
        {"new, beginning of a filed name", std::nullopt, "Rossi", SaveOutcome::Saved},
        {"rename onto another recipient", rossi, "bianchi", SaveOutcome::Duplicate},
        {"rename to case only", rossi, "rossi mario", SaveOutcome::Duplicate},
        {"edit keeping the name", rossi, "Rossi Mario", SaveOutcome::Saved},
        {"rename to a free name", rossi, "Rossi Mario & C.", SaveOutcome::Saved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.goTo(rossi);
        // An edit starts from the stored record and keeps its town, while a new recipient starts
        // blank. In both cases the name is then replaced by the case's name.
        Recipient r = c.editing ? readRecipient(t) : recipient(c.name);
        r.cliente = padTo(c.name, 35);
        // The phone takes the first 13 characters of the case description, so each save writes
        // something new and the read-back proves it was this case that was written.
        r.telefono = padTo(std::string(c.what).substr(0, 13), 13);
        const size_t shown = messages().size();
        EXPECT_EQ(saveRecipient(t, r, c.editing), c.outcome);
        // A refused save and an accepted save alike must leave no file lock and no record lock
        // behind.
        EXPECT_FALSE(t.hasFileLock());
        EXPECT_FALSE(t.hasRecordLock());
        if (c.outcome == SaveOutcome::Duplicate) {
            expectRefused(QStringLiteral("Destinatario già presente."), shown);
        } else {
            EXPECT_EQ(messages().size(), shown);
            // readRecipient reads where the table stands, so a saved case must leave the table on
            // the record it wrote.
            EXPECT_EQ(readRecipient(t), r);
        }
    }
    t.goTo(rossi);
    // The edits started from the stored record, so MILANO survives every rename.
    EXPECT_EQ(trimRight(t.text("CLIENTE")), "Rossi Mario & C.");
    EXPECT_EQ(trimRight(t.text("CITTA")), "MILANO");
    // Three records remain: Rossi, Bianchi and the new "Rossi". Refused saves and edits added
    // none.
    EXPECT_EQ(t.totRec(), 3u);
}

TEST_F(RegisterRules, RecipientDeletedMeanwhileComesBackUnlessItsNameWasRefiled) {
    data::Table& t = openTable("DESTINAT", {"DESTINAT"});
    ASSERT_EQ(saveRecipient(t, recipient("Neri"), std::nullopt), SaveOutcome::Saved);
    const uint32_t neri = t.recno();
    Recipient edited = readRecipient(t);
    edited.indirizzo = padTo("Via Roma 1", 35);
    data::dbDel();
    // A save whose editing number points at a deleted record brings that record back. It is no
    // longer deleted, and the total stays 1.
    EXPECT_EQ(saveRecipient(t, edited, neri), SaveOutcome::Saved);
    EXPECT_FALSE(t.deleted());
    EXPECT_EQ(t.totRec(), 1u);

    // Deleted again, and the name filed anew meanwhile: the save would
    // make two recipients of one name.
    t.goTo(neri);
    data::dbDel();
    // The new "NERI" differs from the deleted "Neri" only in letter case, so the duplicate check
    // treats them as one name.
    ASSERT_EQ(saveRecipient(t, recipient("NERI"), std::nullopt), SaveOutcome::Saved);
    const size_t shown = messages().size();
    EXPECT_EQ(saveRecipient(t, edited, neri), SaveOutcome::Duplicate);
    expectRefused(QStringLiteral("Destinatario già presente."), shown);
    EXPECT_EQ(t.totRec(), 1u);
}

// The card is a list of GridLine rows. The first row holds the title, with the date as dd/mm/yy at
// column 37. Next come two empty rows, the name, one more empty row, and one labelled row per
// field with its value at column 20. Trailing blanks are cut from the padded fields.
TEST_F(RegisterRules, RecipientCardLines) {
    Recipient r = recipient("Rossi Mario", "MILANO");
    r.indirizzo = padTo("Via Roma 1", 35);
    r.cap = "20100";
    r.telefono = padTo("02 123", 13);
    r.attivita = padTo("FARMACIA", 20);
    const std::vector<GridLine> expected = {
        {QStringLiteral("STAMPA SCHEDA DESTINATARIO"), 37, QStringLiteral("04/05/26")},
        {},
        {},
        {QStringLiteral("IDENTIFICATIVO:"), 20, QStringLiteral("Rossi Mario")},
        {},
        {QStringLiteral("INDIRIZZO:"), 20, QStringLiteral("Via Roma 1")},
        {QStringLiteral("CITTA':"), 20, QStringLiteral("MILANO")},
        {QStringLiteral("C.A.P.:"), 20, QStringLiteral("20100")},
        {QStringLiteral("TELEFONO:"), 20, QStringLiteral("02 123")},
        {QStringLiteral("ATTIVITA':"), 20, QStringLiteral("FARMACIA")},
    };
    EXPECT_EQ(recipientCardLines(r, Date::fromYmd(2026, 5, 4)), expected);
}

// Names may repeat, codes may not, in any letter case; the code is stored
// in capitals.
TEST_F(RegisterRules, CourierCodesAreUniqueAndInCapitals) {
    // PONY is opened with the PONY and SIGLE tags, added in that order.
    data::Table& t = openTable("PONY", {"PONY", "SIGLE"});
    ASSERT_EQ(saveCourier(t, courier("Mario Rossi", "mrss"), std::nullopt), SaveOutcome::Saved);
    const uint32_t mario = t.recno();
    // The code typed as "mrss" is stored in capitals. It is four characters long, so no padding
    // shows.
    EXPECT_EQ(t.text("SIGLA"), "MRSS");

    // Codes are compared whole, so "MRS" and "MR" are accepted beside "MRSS". Letter case is
    // ignored, so "Mrss" is refused, and so is "mrs2", because the first case filed MRS2.
    const struct {
        const char* what;
        std::optional<uint32_t> editing;
        const char* name;
        const char* sigla;
        SaveOutcome outcome;
    } cases[] = {
        {"same name, other code", std::nullopt, "Mario Rossi", "MRS2", SaveOutcome::Saved},
        {"same code", std::nullopt, "Luca Bianchi", "MRSS", SaveOutcome::Duplicate},
        {"same code in lower case", std::nullopt, "Luca Bianchi", "Mrss", SaveOutcome::Duplicate},
        {"a code that begins a filed one", std::nullopt, "Luca Bianchi", "MRS", SaveOutcome::Saved},
        {"recode onto another courier", mario, "Mario Rossi", "mrs2", SaveOutcome::Duplicate},
        {"edit keeping the code", mario, "Mario Rossi jr", "mrss", SaveOutcome::Saved},
        {"recode to a free code", mario, "Mario Rossi jr", "MR", SaveOutcome::Saved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.goTo(mario);
        Courier k = c.editing ? readCourier(t) : courier(c.name, c.sigla);
        k.nominativo = padTo(c.name, 35);
        k.sigla = padTo(c.sigla, 4);
        // A rate is set in every case, so the read-back comparison also covers costopony.
        k.costopony = 1.25;
        const size_t shown = messages().size();
        EXPECT_EQ(saveCourier(t, k, c.editing), c.outcome);
        EXPECT_FALSE(t.hasFileLock());
        if (c.outcome == SaveOutcome::Duplicate) {
            expectRefused(QStringLiteral("Pony già presente."), shown);
        } else {
            EXPECT_EQ(messages().size(), shown);
            // The expected record holds the code as courierCode turns it, so a code typed in lower
            // case is compared in its stored capitals.
            k.sigla = courierCode(c.sigla);
            EXPECT_EQ(readCourier(t), k);
        }
    }
    t.goTo(mario);
    // After the last recode Mario's code is "MR", padded to four. Three records exist: Mario, the
    // second Mario Rossi with MRS2, and Luca Bianchi with MRS.
    EXPECT_EQ(t.text("SIGLA"), "MR  ");
    EXPECT_EQ(t.totRec(), 3u);
}

// In each case only the field the case names is wrong, and the other three checks must still pass.
// A blank VAT number and a blank fiscal code both count as valid.
TEST_F(RegisterRules, CourierCardRules) {
    const struct {
        const char* what;
        const char *name, *sigla, *partiva, *codfisc;
        bool nameOk, codeOk, vatOk, fiscalOk;
    } cases[] = {
        {"all given", "Mario", "MRSS", "", "", true, true, true, true},
        {"no name", "", "MRSS", "", "", false, true, true, true},
        {"no code", "Mario", "", "", "", true, false, true, true},
        {"a wrong VAT number", "Mario", "MRSS", "12345678901", "", true, true, false, true},
        {"a wrong fiscal code", "Mario", "MRSS", "", "ABC", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Courier k = courier(c.name, c.sigla);
        k.partiva = padTo(c.partiva, 11);
        k.codfisc = padTo(c.codfisc, 16);
        EXPECT_EQ(courierNameValid(k), c.nameOk);
        EXPECT_EQ(courierCodeValid(k), c.codeOk);
        EXPECT_EQ(courierVatValid(k), c.vatOk);
        EXPECT_EQ(courierFiscalValid(k), c.fiscalOk);
    }
}

TEST_F(RegisterRules, CourierCardLines) {
    Courier c = courier("Mario Rossi", "MRSS");
    c.citta = padTo("MILANO", 35);
    c.documento = padTo("C.I. AB123", 30);
    auto line = [](const char* label, const char* value) {
        return GridLine{QString::fromUtf8(label), 20, QString::fromUtf8(value)};
    };
    GridLine name = line("NOMINATIVO:", "Mario Rossi");
    // The name row carries a second piece on the same line: the code at column 40.
    name.more = {{40, QStringLiteral("SIGLA: MRSS")}};
    const std::vector<GridLine> expected = {
        {QStringLiteral("STAMPA SCHEDA PONY"), 37, QStringLiteral("04/05/26")},
        {},
        {},
        name,
        {},
        line("INDIRIZZO:", ""),
        line("CITTA':", "MILANO"),
        line("C.A.P.:", ""),
        line("TELEFONO:", ""),
        line("CELLULARE:", ""),
        line("PARTITA IVA:", ""),
        line("CODICE FISCALE:", ""),
        line("DOCUMENTO:", "C.I. AB123"),
    };
    // Empty fields still get their labelled rows, with empty values. With costopony as newCourier
    // left it, no rate row appears.
    EXPECT_EQ(courierCardLines(c, Date::fromYmd(2026, 5, 4)), expected);

    // A rate of his own adds its line, in euro without leading blanks.
    c.costopony = 2.5;
    std::vector<GridLine> rated = expected;
    // A rate of 2.5 prints with a decimal comma and two decimals, as "2,50".
    rated.push_back(line("COSTO CORSA:", "2,50"));
    EXPECT_EQ(courierCardLines(c, Date::fromYmd(2026, 5, 4)), rated);
}

// His advances go with a courier, to the last one; those of a code that
// begins with his, or of no courier, stay.
TEST_F(RegisterRules, DeletingACourierDeletesHisAdvances) {
    data::Table& t = openTable("PONY", {"PONY", "SIGLE"});
    ASSERT_EQ(saveCourier(t, courier("Anna", "AB"), std::nullopt), SaveOutcome::Saved);
    ASSERT_EQ(saveCourier(t, courier("Bruno", "ABCD"), std::nullopt), SaveOutcome::Saved);
    // Five advances: three for AB with amounts 10, 11 and 12, one for ABCD, and one with a blank
    // code.
    for (int i = 0; i < 3; ++i) addAdvance("AB", 10 + i);
    addAdvance("ABCD", 5);
    addAdvance("", 7);
    // The courier table is selected again and put on its first record, Anna, because the delete
    // acts on the record the table stands on.
    data::select(t.slot());
    t.goTop();  // Anna, AB
    ASSERT_EQ(t.text("SIGLA"), "AB  ");

    EXPECT_TRUE(deleteCourier(t));
    // Once Anna is deleted, the table stands on Bruno, the only record left.
    EXPECT_EQ(trimRight(t.text("NOMINATIVO")), "Bruno");
    EXPECT_EQ(t.totRec(), 1u);
    // Only the advances not of AB remain: the blank code, read as four blanks, and then ABCD.
    EXPECT_EQ(advanceOwners(), (std::vector<std::string>{"    ", "ABCD"}));
    EXPECT_FALSE(t.hasFileLock());
}

}  // namespace
}  // namespace drav::clients::test
