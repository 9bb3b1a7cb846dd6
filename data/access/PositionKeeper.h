// Puts a table back on the order and record it stood on, on every way out
// of a scope that moves it (a table closed meanwhile is left alone).
#pragma once

#include "data/access/Table.h"

#include <cstdint>

namespace drav::data {

class PositionKeeper {
public:
    explicit PositionKeeper(Table& t) : m_table(t), m_order(t.orderNumber()), m_recno(t.recno()) {}
    ~PositionKeeper() {
        if (!m_table.isOpen()) return;
        m_table.setOrder(m_order);
        m_table.goTo(m_recno);
    }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

private:
    Table& m_table;
    int m_order;
    uint32_t m_recno;
};

}  // namespace drav::data
