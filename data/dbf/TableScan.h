// Every record of a table in physical order, deleted ones included, read in
// blocks of about 1 MiB per system call: what an index tag is built from.
#pragma once

#include "data/RecordContext.h"
#include "data/dbf/RecordView.h"

namespace drav::data {

class TableFile;

class TableScan : public RecordScan {
public:
    explicit TableScan(TableFile& table);

    const RecordContext& currentRecord() override;
    Status forEach(const std::function<Status(const RecordContext&)>& visit) override;
    uint32_t maxRecno() override;
    // The same over the records first..last only (last past the end: to the
    // end), reading no block beyond them.
    Status forRange(uint32_t first, uint32_t last,
                    const std::function<Status(const RecordContext&)>& visit);

private:
    TableFile& m_table;
};

}  // namespace drav::data
