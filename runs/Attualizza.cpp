#include "runs/Attualizza.h"

namespace drav::runs {

void attualizza() {}

}  // namespace drav::runs
