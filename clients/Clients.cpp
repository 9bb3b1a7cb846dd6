/*
 * Runs the clients list screen. It opens CLIENTI with its order, lists the records by client name,
 * and binds the buttons to the card, the delete, the search and the record prints. The public
 * entry runs the screen through the list screen's recovery point.
 */
#include "clients/Clients.h"

#include "clients/ClientCard.h"
#include "clients/ClientPrints.h"
#include "clients/ClientRules.h"
#include "clients/ClientSearch.h"
#include "clients/ClientTemplates.h"
#include "clients/TicketBooks.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "ui/ListScreen.h"
#include "util/Error.h"
#include "util/Messages.h"

namespace drav::clients {
namespace {

void elimina(data::Table& t) {
    // An empty list or a table past its end has nothing to delete, so no question is asked.
    if (t.eof()) return;
    if (!msgAsk(QStringLiteral("Confermi la cancellazione?"), 2)) return;
    deleteClient(t);
}

void run() {
    registerClientTemplates();
    data::ScopedTable clienti("CLIENTI");
    // The order is added before goTop, so the list starts at the first client in it.
    data::ordAdd("CLIENTI");
    data::Table& t = *clienti;
    t.goTop();
    ui::ListScreen screen(QStringLiteral("CLIENTI"), t,
                          {{QStringLiteral("CLIENTI"), ui::field(t, "CLIENTE")}},
                          {.countTitle = QStringLiteral("Clienti")});
    using E = ui::ListScreen::Enabling;
    screen.registerButtons([&](bool adding) { scheda(t, adding); }, [&] { elimina(t); });
    screen.button(205, [&] { ricerca(t); });
    // The print, envelope and subscriptions buttons are enabled only with a record current. The
    // search at 205 stays enabled on an empty list.
    screen.button(
        206, [&] { stampa1(t); }, E::NeedsRecord);
    screen.button(
        207, [&] { busta(readClient(t)); }, E::NeedsRecord);
    screen.button(
        208, [&] { abbonamenti(t); }, E::NeedsRecord);
    screen.run();
}

}  // namespace

void clienti() {
    ui::ListScreen::recoveryPoint(run);
}

}  // namespace drav::clients
