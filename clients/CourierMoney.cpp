#include "clients/CourierMoney.h"

#include "clients/Acconti.h"
#include "clients/Pagamenti.h"

namespace drav::clients {

void acconti(std::string_view sigla) {
    accontiScreen(sigla);
}

void pagamenti(std::string_view sigla) {
    pagamentiScreen(sigla);
}

}  // namespace drav::clients
