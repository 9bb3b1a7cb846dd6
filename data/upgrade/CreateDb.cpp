// The start-up check and upgrade of the data folder (see CreateDb.h).
//
//   1. Helpers: names, files, the layout comparison, the wait box
//   2. needUpd
//   3. modiTab: copying the records, replacing the files
//   4. createTableOnce: a new table, never over another station's
//   5. createDb
#include "data/upgrade/CreateDb.h"

#include "data/access/OwnWaitMessage.h"
#include "data/access/ScopedTable.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "data/backup/DropTags.h"
#include "data/backup/Manutenzione.h"
#include "data/backup/StagingFolder.h"
#include "data/cdx/IndexChecker.h"
#include "data/cdx/IndexFile.h"
#include "data/dbf/TableErrors.h"
#include "data/dbf/TableFile.h"
#include "data/dbf/TableScan.h"
#include "data/schema/Schema.h"
#include "data/upgrade/ConvDato.h"
#include "data/upgrade/ReplaceFile.h"
#include "util/Cp1252.h"
#include "util/Error.h"
#include "util/FileHelpers.h"
#include "util/Messages.h"
#include "util/NetMarker.h"
#include "util/Text.h"
#include "util/UserPort.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace drav::data {
namespace {

// ---- 1. Helpers --------------------------------------------------------------------

const QString kChecking = QStringLiteral("Verifica archivi in corso...");
const QString kUpdating = QStringLiteral("Aggiornamento archivi in corso...");

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool hasMemoField(const std::vector<FieldDef>& fields) {
    for (const FieldDef& f : fields)
        if (f.type == 'M') return true;
    return false;
}

bool hasMemoField(const Table& t) {
    for (int i = 0; i < t.fieldCount(); ++i)
        if (t.fieldDef(i).type == 'M') return true;
    return false;
}

bool layoutDiffers(const Table& t, const std::vector<FieldDef>& fields) {
    for (const FieldDef& f : fields) {
        int pos = t.fieldPos(f.name);
        if (pos < 0) return true;
        const FieldDef& have = t.fieldDef(pos);
        if (have.type != f.type || have.length != f.length || have.decimals != f.decimals)
            return true;
    }
    return false;
}

// The old field a new field takes its value from: the first, in old field
// order, whose name begins with the new field's name; -1 when none does.
int sourceField(const Table& old, const FieldDef& f) {
    const std::string prefix = upperAscii(f.name);
    for (int i = 0; i < old.fieldCount(); ++i)
        if (upperAscii(old.fieldDef(i).name).starts_with(prefix)) return i;
    return -1;
}

// The wait box of the check: closed on every way out.
class CheckWaitBox {
public:
    CheckWaitBox() { waitMsg(kChecking); }
    ~CheckWaitBox() { waitClose(); }
    CheckWaitBox(const CheckWaitBox&) = delete;
    CheckWaitBox& operator=(const CheckWaitBox&) = delete;
};

}  // namespace

// ---- 2. needUpd ----------------------------------------------------------------------

bool needUpd(std::string_view table, const std::vector<FieldDef>& fields) {
    SlotSelection keep;
    ScopedTable t(table, {}, true, true);
    return layoutDiffers(*t, fields);
}

// ---- 3. modiTab -----------------------------------------------------------------------

namespace {

// TEMPDBF_ serves every table: while another station rebuilds a table with
// it, this one waits, as for a table held elsewhere.
void waitForRebuildTable(const std::string& tempPath) {
    if (!netUsed(tempPath)) return;
    OwnWaitMessage wait(QStringLiteral("E' in corso un'operazione di sistema..."),
                        QStringLiteral("Attendere"), true);
    while (netUsed(tempPath)) {
        userPort().processEvents();
        // The program is ending: the rebuild is given up before it starts.
        if (std::optional<int> code = notedProgramEnd()) throw ProgramEnd(*code);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Appends every live record of the old table, in record order, to the new
// one, each field converted from its source.
void copyRecords(Table& old, Table& nu, const std::vector<FieldDef>& fields) {
    std::vector<int> source(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) source[i] = sourceField(old, fields[i]);
    for (old.goTop(); !old.eof(); old.skip(1)) {
        nu.check(nu.file().append(), TableOp::Append);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (source[i] < 0) continue;
            nu.put(static_cast<int>(i),
                   convDato(old.get(source[i]), old.fieldDef(source[i]), fields[i]));
        }
    }
    nu.check(nu.file().flush(), TableOp::Write);
}

// Replaces one file; false after the failure message.
bool replaceOne(const std::string& from, const std::string& to, bool copy, File& held) {
    if (replaceFile(from, to, copy, held)) return true;
    QString text = copy ? QStringLiteral("Impossibile copiare il file ")
                        : QStringLiteral("Impossibile rinominare il file ");
    text += fromCp1252(upperAscii(fileNameOf(from))) + QStringLiteral(" in ") +
            fromCp1252(upperAscii(fileNameOf(to))) + QStringLiteral(".");
    msgInfo(text);
    return false;
}

}  // namespace

bool modiTab(std::string_view table, const std::vector<FieldDef>& fields, bool* rebuilt) {
    if (rebuilt) *rebuilt = false;
    const std::string tablePath = tableFileName(table);
    const std::string memoPath = TableFile::memoPathFor(tablePath);
    const bool copy = networkMode();

    SlotSelection keep;
    // Each station rebuilds in a private folder of its own inside the data
    // folder (so on the same disk, and swept up by the next start should
    // this one die): two stations upgrading two tables at once never meet
    // on one temporary table.
    StagingFolder work;
    std::string tempPath, tempMemo;
    // With the network-mode marker, the copies put in place stay held until
    // the old table is let go.
    File heldTable, heldMemo;
    bool created = false;
    bool ok = false;
    try {
        ScopedTable old(table, "OLD", false, true);
        // Another station may have rebuilt it while this one waited.
        if (!layoutDiffers(*old, fields)) return true;

        // A station of an earlier release rebuilds in the data folder itself.
        waitForRebuildTable(folderOf(tablePath) + kRebuildTable + ".DBF");
        if (Status s = work.open(folderOf(tablePath)); !s) {
            raiseError(tableErrorInfo(s, TableOp::Create));
            throw Abandoned(s.toString());
        }
        tempPath = work.filePath(std::string(kRebuildTable) + ".DBF");
        tempMemo = TableFile::memoPathFor(tempPath);
        dbGen(tempPath, fields);
        created = true;
        if (hasMemoField(fields) && hasMemoField(*old) && fileExists(memoPath))
            old->check(copyInto(memoPath, tempMemo), TableOp::Create);

        {
            ScopedTable nu(tempPath, "NEW", false, false);
            copyRecords(*old, *nu, fields);
            // The rebuilt table numbers its records anew: its tag files go
            // before it takes the old one's place, and the maintenance that
            // follows (now or at the next start) writes them again.
            if (const TableDef* def = findTable(table)) dropTagFiles(def->tags);
            if (fileExists(tempMemo) && !replaceOne(tempMemo, memoPath, copy, heldMemo)) {
                // nothing replaced yet
            } else if (!replaceOne(tempPath, tablePath, copy, heldTable)) {
                // the old table with a memo that still holds all its texts
            } else {
                ok = true;
                if (rebuilt) *rebuilt = true;
            }
        }
        if (ok && !hasMemoField(fields)) ::unlink(memoPath.c_str());
    } catch (const Abandoned&) {
        ok = false;
    }
    if (created) {
        // Gone already where they were renamed into place.
        ::unlink(tempPath.c_str());
        ::unlink(tempMemo.c_str());
    }
    return ok;
}

// ---- 4. createTableOnce -------------------------------------------------------------------

namespace {

[[noreturn]] void abandonOn(const Status& s) {
    raiseError(tableErrorInfo(s, TableOp::Create));
    throw Abandoned(s.toString());
}

BeforeNaming& beforeNaming() {
    static BeforeNaming hook;
    return hook;
}

// Gives `from` the name `to` unless `to` exists: 0, EEXIST, or the error.
int placeNoReplace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    // A disk without hard links.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // Nor a rename that refuses to replace (some network disks): the name
    // is looked at first, as the creation always did there.
    if (fileExists(to)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

BeforeNaming TEST_setBeforeNaming(BeforeNaming hook) {
    return std::exchange(beforeNaming(), std::move(hook));
}

bool createTableOnce(std::string_view name, const std::vector<FieldDef>& fields,
                     int blankRecords) {
    const std::string path = tableFileName(name);
    if (fileExists(path)) return false;
    StagingFolder work;
    if (Status s = work.open(folderOf(path)); !s) abandonOn(s);
    // "NAME." names a file without an extension.
    std::string tempName = work.filePath(fileNameOf(path));
    if (cFileExt(path).empty()) tempName += ".";
    const std::string temp = tableFileName(tempName);
    dbGen(tempName, fields);
    if (blankRecords > 0) {
        TableFile t;
        Status s = t.open(temp, File::Share::Exclusive, false);
        for (int i = 0; s && i < blankRecords; ++i) {
            s = t.append();
            if (s) s = t.commit();
        }
        if (s) s = t.close();
        if (!s) abandonOn(s);
    }
    if (beforeNaming()) beforeNaming()(path);
    const std::string tempMemo = TableFile::memoPathFor(temp);
    if (fileExists(tempMemo)) {
        const std::string memo = TableFile::memoPathFor(path);
        if (int err = placeNoReplace(tempMemo, memo); err == EEXIST) {
            if (fileExists(path)) return false;
            if (::rename(tempMemo.c_str(), memo.c_str()) != 0)
                abandonOn(Status::ioError(memo, errno, "cannot create"));
        } else if (err) {
            abandonOn(Status::ioError(memo, err, "cannot create"));
        }
    }
    if (int err = placeNoReplace(temp, path); err == EEXIST)
        return false;
    else if (err)
        abandonOn(Status::ioError(path, err, "cannot create"));
    syncFolderOf(path);
    return true;
}

// ---- 5. createDb -------------------------------------------------------------------------

namespace {

// A TEMPDBF_ that no station holds was left by a rebuild that stopped. The
// old table was whole all along, so it is never the only copy of anything;
// it goes, unless a table is missing (then it is left for whoever needs it).
void removeStaleRebuild(const std::vector<TableDef>& tables) {
    const std::string tempPath = std::string(kRebuildTable) + ".DBF";
    if (!fileExists(tempPath) || netUsed(tempPath)) return;
    for (const TableDef& t : tables)
        if (!fileExists(tableFileName(t.name))) return;
    ::unlink(tempPath.c_str());
    ::unlink(TableFile::memoPathFor(tempPath).c_str());
}

// Whether every tag file of the table is there and opens: its directory and
// tag header read and checked with the table's fields. A file a crash left
// half made, or one that does not open for any reason but another
// station's hold on it, must be built again.
bool tagsOpen(const TableDef& t) {
    if (t.tags.empty()) return true;
    TableFile table;
    Status s = table.open(tableFileName(t.name), File::Share::Shared, true);
    if (s.isBusy()) return true;  // held for its maintenance: that station builds them
    if (!s) return false;
    for (const std::string& tag : t.tags) {
        IndexOpenOptions o;
        o.shared = true;
        o.readOnly = true;
        o.tableName = table.path();
        std::unique_ptr<IndexFile> f;
        Status opened = IndexFile::open(tagFileName(tag), table, o, f);
        if (!opened && !opened.isBusy()) return false;
    }
    return true;
}

bool wholeBlank(const RecordContext& r, int fields) {
    if (r.deleted()) return false;
    for (int i = 0; i < fields; ++i)
        if (r.fieldBytes(i).find_first_not_of(' ') != std::string_view::npos) return false;
    return true;
}

// After a station died: whether every tag of the table holds exactly one
// key for each record that meets its condition, and no record was left
// blank by an append that never got its values. A table another station
// has open is in use by a live station and left as it is.
bool tableMatchesTags(const TableDef& t) {
    const std::string path = tableFileName(t.name);
    if (netUsed(path)) return true;
    TableFile table;
    if (!table.open(path, File::Share::Shared, true)) return false;
    TableScan records(table);
    bool blank = false;
    if (!records.forEach([&](const RecordContext& r) {
            blank = blank || wholeBlank(r, table.fieldCount());
            return Status::ok();
        }))
        return false;
    if (blank) return false;
    for (const std::string& tag : t.tags) {
        TableScan scan(table);
        if (!IndexChecker::check(tagFileName(tag), table, &scan).empty()) return false;
    }
    return true;
}

}  // namespace

bool createDb(const std::vector<TableDef>& tables, bool forceMaintenance, bool verifyIndexes) {
    bool maintenance = forceMaintenance;
    try {
        CheckWaitBox wait;
        removeStaleRebuild(tables);
        for (const TableDef& t : tables) {
            const std::string path = tableFileName(t.name);
            if (!fileExists(path)) {
                waitUpdate(kUpdating);
                // Another station starting on the same new folder may
                // create it first: then it is that station's to maintain.
                if (createTableOnce(t.name, t.fields)) maintenance = true;
                continue;
            }
            if (netUsed(path)) continue;
            if (!t.fields.empty() && needUpd(t.name, t.fields)) {
                waitUpdate(kUpdating);
                bool rebuilt = false;
                if (!modiTab(t.name, t.fields, &rebuilt)) return false;
                // Rebuilt by another station while this one waited: its own
                // maintenance builds the tags, and the check of the tag
                // files below finds whether it has completed.
                if (rebuilt) maintenance = true;
            }
        }
        for (const TableDef& t : tables)
            if (!maintenance && !tagsOpen(t)) maintenance = true;
        if (verifyIndexes)
            for (const TableDef& t : tables)
                if (!maintenance && !tableMatchesTags(t)) maintenance = true;
    } catch (const Abandoned&) {
        return false;
    }
    // A maintenance that failed leaves tables unpacked or index files
    // missing; the screens would fail on them one by one.
    return !maintenance || maintainTables(tables, false);
}

}  // namespace drav::data
