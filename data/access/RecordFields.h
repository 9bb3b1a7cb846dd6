// A screen's record struct tied to its table's fields, so that reading the
// current record, blanking a new card and padding typed texts all take the
// widths from the schema (data/schema) and no screen writes a width by hand.
//
//   struct Recipient { std::string cliente, indirizzo, note; double costo = 0; };
//   const data::RecordFields<Recipient>& recipientFields() {
//       static const data::RecordFields<Recipient> f("DESTINAT", {
//           {"CLIENTE", &Recipient::cliente}, {"INDIRIZZO", &Recipient::indirizzo},
//           {"NOTE", &Recipient::note}, {"COSTO", &Recipient::costo}});
//       return f;
//   }
//   Recipient r = recipientFields().blank();      // texts blank to their widths
//   recipientFields().read(table, r);             // the current record
//   recipientFields().write(table, r);            // into the locked record; caller commits
//
// Members may be std::string (C and M fields), double (N), bool (L) or Date
// (D); an element of a std::array of texts is named with element(). A field
// marked `written = false` (a code given once) is read but never written.
// Texts stay table bytes padded to the field's width; memos have no width.
#pragma once

#include "data/schema/FieldDef.h"
#include "util/Date.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace drav::data {

class Table;

// One member of a record: where it lives, whatever the struct.
using FieldRef = std::variant<std::string*, double*, bool*, Date*>;

// The field of the schema's table (an error for a name the schema lacks:
// a program fault).
const FieldDef& schemaField(std::string_view table, std::string_view field);
// A blank text of the schema field's width ("" for a memo).
std::string blankText(std::string_view table, std::string_view field);
// The member set to the field's blank value / padded to its width / read
// from the current record / written into it.
void blankRef(const FieldDef& def, FieldRef ref);
void padRef(const FieldDef& def, FieldRef ref);
void readRef(const Table& table, std::string_view field, FieldRef ref);
void writeRef(Table& table, std::string_view field, FieldRef ref);

template <class T>
class RecordFields {
public:
    struct Field {
        std::string name;
        std::function<FieldRef(T&)> ref;
        bool written = true;

        template <class M>
        requires std::is_constructible_v<FieldRef, M*> Field(std::string n, M T::*member,
                                                             bool w = true)
            : name(std::move(n)),
              ref([member](T& t) { return FieldRef(&(t.*member)); }),
              written(w) {}
        Field(std::string n, std::function<FieldRef(T&)> r, bool w = true)
            : name(std::move(n)), ref(std::move(r)), written(w) {}
        // Element i of an array of texts (RAGSOC1 ... RAGSOC5 as ragsoc[0..4]).
        template <size_t N>
        static Field element(std::string n, std::array<std::string, N> T::*member, size_t i) {
            return Field(std::move(n), [member, i](T& t) { return FieldRef(&(t.*member)[i]); });
        }
    };

    RecordFields(std::string table, std::vector<Field> fields)
        : m_table(std::move(table)), m_fields(std::move(fields)) {}

    const std::string& table() const { return m_table; }
    const std::vector<Field>& fields() const { return m_fields; }

    // A new card: texts blank to their widths, 0, false, the empty date;
    // other members keep their defaults from T{} only when not listed.
    T blank() const {
        T t{};
        for (const Field& f : m_fields) blankRef(schemaField(m_table, f.name), f.ref(t));
        return t;
    }
    // Every listed text padded or cut to its field's width.
    void pad(T& t) const {
        for (const Field& f : m_fields) padRef(schemaField(m_table, f.name), f.ref(t));
    }
    void read(const Table& table, T& t) const {
        for (const Field& f : m_fields) readRef(table, f.name, f.ref(t));
    }
    T read(const Table& table) const {
        T t{};
        read(table, t);
        return t;
    }
    // Every written field into the current record, which the caller holds
    // locked; the caller commits.
    void write(Table& table, const T& t) const {
        T& values = const_cast<T&>(t);  // the refs only read here
        for (const Field& f : m_fields)
            if (f.written) writeRef(table, f.name, f.ref(values));
    }

private:
    std::string m_table;
    std::vector<Field> m_fields;
};

}  // namespace drav::data
