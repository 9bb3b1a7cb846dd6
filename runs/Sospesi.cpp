#include "runs/Sospesi.h"

#include "util/Messages.h"

namespace drav::runs {

void sospesi() {
    msgInfo(QStringLiteral("Funzione non ancora disponibile."));
}

}  // namespace drav::runs
