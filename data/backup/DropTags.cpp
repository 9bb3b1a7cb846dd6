// Index files taken out of service (see DropTags.h).
#include "data/backup/DropTags.h"

#include "data/access/TableAccess.h"
#include "data/os/File.h"
#include "data/schema/Schema.h"

#include <unistd.h>

namespace drav::data {

void dropTagFiles(const std::vector<std::string>& tags, const std::string& folder) {
    // Every path built here shares the same folder, so the last one is enough to find the folder
    // to sync.
    std::string last;
    for (const std::string& tag : tags) {
        last = (folder.empty() ? std::string() : folder + "/") + tagFileName(tag);
        ::unlink(last.c_str());
    }
    // With no tags nothing was unlinked and last stays empty, so no folder sync runs.
    if (!last.empty()) syncFolderOf(last);
}

std::vector<std::string> schemaTagNames() {
    std::vector<std::string> out;
    // Tags are appended table by table in schema order, and a name repeated across tables is kept
    // each time.
    for (const TableDef& t : schemaTables()) out.insert(out.end(), t.tags.begin(), t.tags.end());
    return out;
}

}  // namespace drav::data
