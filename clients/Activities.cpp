#include "clients/Activities.h"

#include "clients/Client.h"
#include "clients/ClientTemplates.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "ui/ListScreen.h"
#include "ui/TWBrowse.h"
#include "util/Cp1252.h"
#include "util/Error.h"

namespace drav::clients {

QStringList aAttiv() {
    QStringList out;
    // An alias of its own: the activities screen may have ATTIVITA open.
    data::ScopedTable t("ATTIVITA", data::getNewAlias());
    data::ordAdd("ATTIVITA");
    const int field = t->needField("ATTIVITA");
    for (t->goTop(); !t->eof(); t->skip()) {
        const std::string text = trimRight(t->text(field));
        if (!text.empty()) out << fromCp1252(text);
    }
    return out;
}

namespace {

void run() {
    registerClientTemplates();
    data::ScopedTable attivita("ATTIVITA");
    data::ordAdd("ATTIVITA");
    data::Table& t = *attivita;
    t.goTop();
    ui::ListScreen screen(QStringLiteral("ATTIVITA"), t,
                          {{QStringLiteral("ATTIVITA'"), ui::field(t, "ATTIVITA")}});
    // Entries are kept in capitals; an empty one is refused by the editor.
    auto edit = [&screen](bool append) { ui::edCol(screen.list(), append, QStringLiteral("@!")); };
    screen.registerButtons(edit, [] { data::delRec(); });
    screen.run();
}

}  // namespace

void attivita() {
    ui::ListScreen::recoveryPoint(run);
}

}  // namespace drav::clients
