// A date as lists, look-ups and small prints show it.
#pragma once

#include "util/Date.h"

#include <string>

namespace drav {

// "dd/mm/yy"; eight blanks for the empty date (no slashes, so an empty
// cell stays empty).
std::string listDateText(Date d);

}  // namespace drav
