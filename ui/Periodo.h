// The period question (template PERIODO): "Periodo:" "dal" (101) and "al"
// (102), two dates that start empty and may each stay empty; 201 "&Conferma",
// 202 "&Annulla". A date typed wrongly is refused at confirm with "Data non
// valida.". Asked before the accounting summary and the courier pay
// statement, each with its own title.
#pragma once

#include "util/Date.h"

#include <QString>

#include <optional>
#include <utility>

namespace drav::ui {

// The period confirmed (an empty date: that side open); nothing when the
// form was cancelled or closed.
std::optional<std::pair<Date, Date>> periodo(const QString& title);

}  // namespace drav::ui
