#include "clients/CourierMoney.h"

#include "util/Messages.h"

namespace drav::clients {

// The advances and the pay statement are not part of the program yet.

void acconti(std::string_view) {
    msgInfo(QStringLiteral("Funzione non ancora disponibile."));
}

void pagamenti(std::string_view) {
    msgInfo(QStringLiteral("Funzione non ancora disponibile."));
}

}  // namespace drav::clients
