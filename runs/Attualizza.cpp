#include "runs/Attualizza.h"

#include "runs/FutureRules.h"
#include "util/Date.h"

namespace drav::runs {

bool attualizza() {
    return activate(Date::today());
}

}  // namespace drav::runs
