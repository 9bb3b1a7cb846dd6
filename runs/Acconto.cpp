/*
 * Records a courier's advance as a new ACCONTI record through a scoped handle of its own; ACCONTO
 * dates it today and then hands courier and amount to the receipt.
 */
#include "runs/Acconto.h"

#include "clients/Ricevuta.h"
#include "data/access/ScopedTable.h"
#include "data/access/TableAccess.h"
#include "util/Text.h"

namespace drav::runs {

void addAdvance(std::string_view courier, double amount, Date date) {
    data::ScopedTable acconti("ACCONTI", data::getNewAlias());
    data::ordAdd("ACCONTI");
    data::dbApp();
    acconti->put("PONY", padTo(courier, 4));
    acconti->put("DATA", date);
    acconti->put("IMPORTO", amount);
    acconti->commit();
    // The unlock comes after the commit, so the record is written whole before the lock is
    // dropped.
    acconti->unlock();
}

void acconto(std::string_view courier, double amount) {
    addAdvance(courier, amount, Date::today());
    clients::ricevuta(std::string(courier), amount);
}

}  // namespace drav::runs
