#include "runs/Future.h"

#include "util/Messages.h"

namespace drav::runs {

void future() {
    msgInfo(QStringLiteral("Funzione non ancora disponibile."));
}

}  // namespace drav::runs
