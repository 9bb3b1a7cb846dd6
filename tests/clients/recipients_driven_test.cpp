// The recipients screen run in the program by the scripted driver: a
// recipient added through the card, a second name refused in another letter
// case, one edited (the list stays on the name the refused card found), the list searched and
// printed, the card printed, one deleted; the table is read afterwards through the access layer.
#include "tests/clients/ClientsFixture.h"

#include "clients/Recipient.h"
#include "data/access/ScopedTable.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::clients::test {
namespace {

TEST(RecipientsDrivenRun, AddRefuseEditSearchPrintDelete) {
    drav::test::TempDir data;
    drav::test::DravRun run = drav::test::runDrav(data.path(), R"(menu Modifica/Destinatari...
expect-title Destinatari - 0 di 0
expect-enabled 203 off
expect-enabled 206 off
press 202
expect-title Aggiungi
answer OK
press 201
expect-message Campo non valido.
set 101 Studio Verdi
set 102 Via Dante 3
set 103 Monza
set 104 20900
set 105 039 1234
press 201
expect-no-message
expect-title Destinatari - 1 di 1
expect-cell 1 Studio Verdi
press 202
set 101 Farmacia Neri
set 103 Milano
press 201
expect-title Destinatari - 2 di 2
press 202
set 101 STUDIO VERDI
answer OK
press 201
expect-message Destinatario già presente.
expect-title Aggiungi
expect-text 101 STUDIO VERDI
key Escape
answer Sì
expect-title Destinatari - 2 di 2
press 203
expect-title Modifica
expect-text 101 Studio Verdi
set 102 Via Dante 5
press 201
expect-title Destinatari - 2 di 2
press 205
expect-title Ricerca
set 103 monza
press 201
expect-title Destinatari - 1 di 2
press 206
expect-pages 1
save-pdf lista.pdf
close-preview
press 203
press 203
expect-pages 1
save-pdf scheda.pdf
close-preview
expect-title Destinatari - 1 di 2
press 205
press 203
expect-title Destinatari - 2 di 2
answer OK
press 204
expect-message Confermi la cancellazione?
expect-title Destinatari - 1 di 1
press 201
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString list = drav::test::pdfText(data.file("lista.pdf"));
    EXPECT_TRUE(list.contains("STAMPA TABULATO DESTINATARI")) << list.toStdString();
    EXPECT_TRUE(list.contains("Studio Verdi")) << list.toStdString();
    EXPECT_TRUE(list.contains("20900")) << list.toStdString();
    EXPECT_FALSE(list.contains("Farmacia Neri")) << "only the recipients listed";
    const QString card = drav::test::pdfText(data.file("scheda.pdf"));
    EXPECT_TRUE(card.contains("STAMPA SCHEDA DESTINATARIO")) << card.toStdString();
    EXPECT_TRUE(card.contains("IDENTIFICATIVO:")) << card.toStdString();
    EXPECT_TRUE(card.contains("Via Dante 5")) << card.toStdString();

    drav::test::ScopedChdir chdir(data.path());
    drav::test::ScopedScriptedPort port;
    {
        data::ScopedTable destinat("DESTINAT");
        data::ordAdd("DESTINAT");
        destinat->goTop();
        ASSERT_FALSE(destinat->eof());
        const Recipient r = readRecipient(*destinat);
        EXPECT_EQ(trimRight(r.cliente), "Studio Verdi");
        EXPECT_EQ(trimRight(r.indirizzo), "Via Dante 5");
        EXPECT_EQ(trimRight(r.telefono), "039 1234");
        EXPECT_EQ(destinat->totRec(), 1u) << "Farmacia Neri was deleted";
    }
    data::closeAll();
}

}  // namespace
}  // namespace drav::clients::test
