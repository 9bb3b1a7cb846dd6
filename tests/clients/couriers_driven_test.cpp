// The couriers screen run in the program by the scripted driver: couriers
// added through the card (a code typed in lower case, a name used twice, a
// code refused the second time), the card printed with and without a rate,
// the advances' door, one courier deleted; the table is read afterwards.
#include "tests/clients/ClientsFixture.h"

#include "clients/Courier.h"
#include "data/access/ScopedTable.h"
#include "tests/shell/DravRun.h"
#include "tests/support/PdfText.h"


namespace drav::clients::test {
namespace {

TEST(CouriersDrivenRun, AddRefusePrintDelete) {
    drav::test::TempDir data;
    drav::test::DravRun run = drav::test::runDrav(data.path(), R"(menu Modifica/Pony...
expect-title Pony
expect-rows 0
expect-enabled 203 off
expect-enabled 204 off
expect-enabled 206 off
expect-enabled 205 on
press 205
expect-rows 0
expect-enabled 206 off
press 201
expect-title Pony
press 202
expect-title Aggiungi
set 101 Mario Rossi
answer OK
press 201
expect-message Campo non valido.
set 102 mrss
set 111 1,5
press 203
expect-pages 1
save-pdf conrate.pdf
close-preview
expect-title Pony
expect-rows 1
press 202
set 101 Mario Rossi
set 102 MRS2
press 203
expect-pages 1
save-pdf senzarate.pdf
close-preview
expect-rows 2
press 202
set 101 Luca Bianchi
set 102 MRSS
answer OK
press 201
expect-message Pony già presente.
expect-text 102 MRSS
expect-title Aggiungi
key Escape
answer Sì
expect-title Pony
expect-rows 2
answer OK
press 204
expect-message Confermi la cancellazione?
expect-rows 1
press 206
expect-title Pagamenti
press 202
expect-title Pony
press 201
quit
)");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString() << "\n" << run.out.join('\n').toStdString();

    const QString rated = drav::test::pdfText(data.file("conrate.pdf"));
    EXPECT_TRUE(rated.contains("STAMPA SCHEDA PONY")) << rated.toStdString();
    EXPECT_TRUE(rated.contains("SIGLA: MRSS")) << rated.toStdString();
    EXPECT_TRUE(rated.contains("COSTO CORSA:")) << rated.toStdString();
    EXPECT_TRUE(rated.contains("1,50")) << rated.toStdString();
    const QString plain = drav::test::pdfText(data.file("senzarate.pdf"));
    EXPECT_TRUE(plain.contains("SIGLA: MRS2")) << plain.toStdString();
    EXPECT_FALSE(plain.contains("COSTO CORSA")) << plain.toStdString();

    drav::test::ScopedChdir chdir(data.path());
    drav::test::ScopedScriptedPort port;
    {
        data::ScopedTable pony("PONY");
        data::ordAdd("PONY");
        pony->goTop();
        ASSERT_FALSE(pony->eof());
        EXPECT_EQ(pony->totRec(), 1u);
        const Courier kept = readCourier(*pony);
        EXPECT_EQ(trimRight(kept.nominativo), "Mario Rossi");
    }
    data::closeAll();
}

}  // namespace
}  // namespace drav::clients::test
