/*
 * Gives a list cell's text for a date, leaving the empty date blank.
 */
#include "util/ListDate.h"

namespace drav {

std::string listDateText(Date d) {
    return d.isEmpty() ? std::string(8, ' ') : d.toText(DateFormat::TwoDigitYear);
}

}  // namespace drav
