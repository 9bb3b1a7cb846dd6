// The invoice of a sold ticket book as the ticket-book screen reaches it:
// through the operation installed in the client screens, with CLIENTI on
// the client and ABBONAM on the new book; the copies question cancelled
// prints nothing and keeps the invoice.
#include "tests/invoicing/InvoicingFixture.h"

#include "clients/SoldBookInvoice.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "invoicing/InvoiceCard.h"
#include "tests/support/gui/ModalScript.h"

#include <QLineEdit>

namespace drav::invoicing::test {
namespace {

using SoldBookTest = InvoicingTest;

TEST_F(SoldBookTest, TheInstalledOperationInvoicesTheNewBook) {
    addClient("ROSSI", 1.80, "30 giorni data fattura");
    addClient("VERDI", 1.80, {}, false);
    clients::setSoldBookInvoice(fattura);
    for (const char* who : {"ROSSI", "VERDI"}) {
        data::ScopedTable clienti("CLIENTI");
        data::ordAdd("CLIENTI");
        ASSERT_TRUE(clienti->seek(Value(clients::padTo(who, 35))));
        data::ScopedTable abbonam("ABBONAM");
        data::ordAdd("ABBONAM");
        data::dbApp();
        abbonam->put("CLIENTE", clienti->text("CODICE"));
        abbonam->put("DATA", Date::today());
        abbonam->put("TAGLIANDI", 50.0);
        abbonam->put("DALNUM", std::string("A0001"));
        abbonam->put("ALNUM", std::string("A0050"));
        abbonam->commit();
        abbonam->unlock();

        drav::test::ModalScript s;
        QString copies;
        if (std::string(who) == "ROSSI")
            s.on(QStringLiteral("COPIE"), [&](QWidget* w) {
                copies = w->findChild<QLineEdit*>(QStringLiteral("101"))->text();
                drav::test::clickButton(w, QStringLiteral("Annulla"));
            });
        clients::invoiceSoldBook();
        EXPECT_TRUE(s.done()) << s.pending().toStdString();
        if (std::string(who) == "ROSSI") {
            EXPECT_EQ(copies.trimmed(), QStringLiteral("3"));
        }
    }
    clients::setSoldBookInvoice({});

    data::Table& t = openFatture();
    t.goTop();
    ASSERT_FALSE(t.eof());
    const Invoice f = readInvoice(t);
    EXPECT_EQ(clients::trimRight(f.cliente), "ROSSI");
    EXPECT_EQ(f.data, Date::today());
    EXPECT_EQ(clients::trimRight(f.lines[1].descr), "Tagliandi dal n\xB0 A0001 al n\xB0 A0050");
    t.skip();
    EXPECT_TRUE(t.eof()) << "a client who wants no invoice gets none";
}

}  // namespace
}  // namespace drav::invoicing::test
