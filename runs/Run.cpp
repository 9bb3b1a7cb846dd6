/*
 * Converts a run between a CORSE record and the Run copy that the card edits, and builds the blank
 * run that a new card starts from. readRun and writeRun go field by field, by name, and writeRun
 * leaves the commit to the caller. minutesOf turns an ORA text into minutes since midnight.
 */
#include "runs/Run.h"

#include "util/Text.h"

#include <cstdlib>

namespace drav::runs {

Run blankRun() {
    Run r;
    // Every text except the two memos gets its field's width in blanks; the memos stay empty.
    r.ora = padTo("", 5);
    for (std::string* s :
         {&r.cliente, &r.mittente, &r.indmitt, &r.citmitt, &r.destinat, &r.inddest, &r.citdest})
        *s = padTo("", 35);
    r.teldest = padTo("", 13);
    r.numbuono = padTo("", 8);
    r.pony1 = padTo("", 4);
    r.pony2 = padTo("", 4);
    return r;
}

Run readRun(const data::Table& t) {
    Run r;
    // NUMERO and BUONI have no decimals, so the cast keeps their whole value.
    r.numero = static_cast<int>(t.number("NUMERO"));
    r.data = t.date("DATA");
    r.ora = t.text("ORA");
    r.cliente = t.text("CLIENTE");
    r.mittente = t.text("MITTENTE");
    r.indmitt = t.text("INDMITT");
    r.citmitt = t.text("CITMITT");
    r.notmitt = t.text("NOTMITT");
    r.destinat = t.text("DESTINAT");
    r.inddest = t.text("INDDEST");
    r.citdest = t.text("CITDEST");
    r.teldest = t.text("TELDEST");
    r.notdest = t.text("NOTDEST");
    r.buoni = static_cast<int>(t.number("BUONI"));
    r.numbuono = t.text("NUMBUONO");
    r.pony1 = t.text("PONY1");
    r.importo1 = t.number("IMPORTO1");
    r.pony2 = t.text("PONY2");
    r.importo2 = t.number("IMPORTO2");
    r.contanti = t.logical("CONTANTI");
    r.impcont = t.number("IMPCONT");
    r.consegnata = t.logical("CONSEGNATA");
    r.fax = t.logical("FAX");
    r.sospeso = t.logical("SOSPESO");
    return r;
}

void writeRun(data::Table& t, const Run& r) {
    t.put("NUMERO", double(r.numero));
    t.put("DATA", r.data);
    t.put("ORA", r.ora);
    // Only CLIENTE is padded here; every other text is written as the Run holds it.
    t.put("CLIENTE", padTo(r.cliente, 35));
    t.put("MITTENTE", r.mittente);
    t.put("INDMITT", r.indmitt);
    t.put("CITMITT", r.citmitt);
    t.put("NOTMITT", r.notmitt);
    t.put("DESTINAT", r.destinat);
    t.put("INDDEST", r.inddest);
    t.put("CITDEST", r.citdest);
    t.put("TELDEST", r.teldest);
    t.put("NOTDEST", r.notdest);
    t.put("BUONI", double(r.buoni));
    t.put("NUMBUONO", r.numbuono);
    t.put("PONY1", r.pony1);
    t.put("IMPORTO1", r.importo1);
    t.put("PONY2", r.pony2);
    t.put("IMPORTO2", r.importo2);
    t.put("CONTANTI", r.contanti);
    t.put("IMPCONT", r.impcont);
}

int minutesOf(std::string_view ora) {
    // A blank ORA gives 0: atoi of two blanks is 0. Example: "09:30" gives 9 * 60 + 30 = 570.
    if (ora.size() < 2) return 0;
    auto number = [](std::string_view s) { return std::atoi(std::string(s).c_str()); };
    return number(ora.substr(0, 2)) * 60 + number(ora.substr(ora.size() - 2));
}

}  // namespace drav::runs
