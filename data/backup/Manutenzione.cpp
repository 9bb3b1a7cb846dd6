// The archive maintenance (see Manutenzione.h).
#include "data/backup/Manutenzione.h"

#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/access/TagBuilds.h"
#include "data/backup/DropTags.h"
#include "data/backup/MemoReclaim.h"
#include "data/schema/Schema.h"
#include "util/Error.h"
#include "util/Messages.h"

namespace drav::data {
namespace {

// Packs one table, gives back its memo's unused texts and builds its tags.
// The pack reads the table once and hands every record it keeps, with its
// new number, to the memo's reclaim and to each tag's build: the table is
// written only from its first deleted record on, and not read again.
void maintainTable(const TableDef& def) {
    ScopedTable t(def.name, {}, false, false);
    TagBuilds tags(*t);
    std::vector<std::string> built;
    for (const std::string& name : def.tags) {
        const TagDef* tag = findTag(name);
        if (!tag) continue;  // not a tag of this program: nothing to build it from
        tags.add(tag->fileName(), tag->keyExpression, tag->conditionText);
        built.push_back(name);
    }
    // The pack renumbers the records: until every tag is built again, the
    // files of the old numbers must not be there for anybody to trust.
    dropTagFiles(built);
    MemoReclaim memo(t->file());
    t->check(t->file().pack(
                 [&](const RecordContext& r) {
                     memo.add(r);
                     tags.feed(r);
                 },
                 true),
             TableOp::Maintain);
    t->check(memo.giveBack(t->file()), TableOp::Maintain);
    tags.finish();
    t.close();
}

int& failures() {
    static int n = 0;
    return n;
}

}  // namespace

int maintenanceFailures() {
    return failures();
}

bool maintainTables(const std::vector<TableDef>& tables, bool confirm) {
    if (confirm && !msgAsk(QStringLiteral("La manutenzione potrebbe;richiedere del tempo.;Confermi "
                                          "l'operazione?")))
        return false;
    ScopedWaitMsg wait(confirm ? QStringLiteral("Manutenzione degli archivi in corso.")
                               : QStringLiteral("Ricostruzione degli indici in corso."));
    const int previous = currentSlot();
    try {
        for (const TableDef& def : tables) maintainTable(def);
    } catch (const Abandoned&) {
        // The handler has shown the error; the table open then is closed and
        // the tables after it are left as they are.
        select(previous);
        ++failures();
        return false;
    }
    select(previous);
    return true;
}

bool manutenzione(bool confirm) {
    return maintainTables(schemaTables(), confirm);
}

}  // namespace drav::data
