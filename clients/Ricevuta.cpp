#include "clients/Ricevuta.h"

#include "util/Messages.h"

#include <QString>

namespace drav::clients {

void ricevuta(const std::string&, double) {
    // The receipt's page comes with the advances screen; until then the
    // user is told that nothing was printed.
    msgInfo(QStringLiteral("Funzione non ancora disponibile."));
}

}  // namespace drav::clients
