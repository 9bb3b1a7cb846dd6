// Sections: helpers; the ticket ledger; recipients; couriers.
#include "runs/Lib.h"

#include "data/access/KeySearch.h"
#include "data/access/KeyedAccess.h"
#include "data/access/RecordFields.h"
#include "data/access/ScopedTable.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "util/Error.h"
#include "util/Text.h"

#include <algorithm>
#include <cmath>

namespace drav::runs {
namespace {

// ---- Helpers -----------------------------------------------------------------

// The widths of the names and codes, from the schema.
size_t width(std::string_view table, std::string_view field) {
    return data::blankText(table, field).size();
}

// The key that finds exactly one name of a tag on UPPER(name): its capitals
// padded to the field's width, so that a shorter name never finds a longer
// one that begins with it.
Value exactKey(std::string_view name, size_t keyWidth) {
    return Value(data::keyCapitals(padTo(name, keyWidth)));
}

// A client code as the books hold it: right-aligned in 10 characters.
std::string bookCode(std::string_view codice) {
    const size_t n = width("ABBONAM", "CLIENTE");
    const std::string digits = trimBoth(codice);
    if (digits.size() >= n) return digits.substr(0, n);
    return std::string(n - digits.size(), ' ') + digits;
}

int wholeNumber(double v) {
    return static_cast<int>(std::lround(v));
}

// ---- The ticket ledger ---------------------------------------------------------

struct Book {
    uint32_t recno;
    int tagliandi;
    int residui;  // as read
    int after;    // as it is to be written
};

// The new RESIDUI of every book, or false when the tickets do not suffice.
// Books are in key order, oldest first. A book holding more tickets than
// its size (or fewer than none) gives back no room and lends only what it
// really holds.
bool plan(std::vector<Book>& books, bool isNew, int needed, int previous) {
    int available = 0, used = 0;
    for (const Book& b : books) {
        available += std::max(b.residui, 0);
        used += std::max(b.tagliandi - b.residui, 0);
    }
    int back = isNew ? 0 : std::min(std::max(previous, 0), used);
    if (available + back < needed) return false;

    for (auto b = books.rbegin(); back > 0 && b != books.rend(); ++b) {
        const int room = std::max(b->tagliandi - b->after, 0);
        const int given = std::min(room, back);
        b->after += given;
        back -= given;
    }
    int still = needed;
    for (auto b = books.begin(); still > 0 && b != books.end(); ++b) {
        const int taken = std::min(std::max(b->after, 0), still);
        b->after -= taken;
        still -= taken;
    }
    return true;
}

// Writes RESIDUI of the books that change. Should a write fail, every book
// gets its earlier count back (as far as the files let it) before the
// failure goes on: the run that asked is not saved, so its tickets must not
// stay taken. The book whose write failed goes first: its changed count is
// still pending and would be written when the table moves on.
void write(data::Table& t, const std::vector<Book>& books) {
    const int residui = t.needField("RESIDUI");
    const Book* failing = nullptr;
    try {
        for (const Book& b : books) {
            if (b.after == b.residui) continue;
            failing = &b;
            t.goTo(b.recno);
            t.put(residui, double(b.after));
            t.commit();
        }
    } catch (const Abandoned&) {
        try {
            if (failing && !t.eof() && t.recno() == failing->recno)
                t.put(residui, double(failing->residui));
            for (const Book& b : books) {
                if (&b == failing) break;
                if (b.after == b.residui) continue;
                t.goTo(b.recno);
                t.put(residui, double(b.residui));
                t.commit();
            }
            if (failing) {
                t.goTo(failing->recno);
                t.put(residui, double(failing->residui));
                t.commit();
            }
        } catch (const Abandoned&) {
            // The files refuse every write: the first failure is the one
            // the user has been told about.
        }
        throw;
    }
}

}  // namespace

bool ledger(data::Table& t, std::string_view codice, bool isNew, int needed, int previous) {
    if (needed < 0) return false;
    std::vector<Book> books;
    // A client that was never given a code owns no books: a scope on blanks
    // would take other records with it.
    if (!isBlank(codice)) {
        const Value code(bookCode(codice));
        t.setScope(code, code);
        const int tagliandi = t.needField("TAGLIANDI");
        const int residui = t.needField("RESIDUI");
        for (t.goTop(); !t.eof(); t.skip()) {
            const int r = wholeNumber(t.number(residui));
            books.push_back({t.recno(), wholeNumber(t.number(tagliandi)), r, r});
        }
    }
    if (!plan(books, isNew, needed, previous)) return false;
    write(t, books);
    return true;
}

bool buoni(bool isNew, std::string_view client, int needed, int previous) {
    if (isBlank(client)) return true;
    if (needed < 0) return false;
    try {
        std::string codice;
        {
            data::ScopedTable clienti("CLIENTI", data::getNewAlias());
            data::ordAdd("CLIENTI");
            data::dbLock(*clienti, false);
            if (!clienti->seek(exactKey(client, width("CLIENTI", "CLIENTE")))) return false;
            codice = clienti->text("CODICE");
        }
        data::ScopedTable abbonam("ABBONAM", data::getNewAlias());
        data::ordAdd("ABBONAM");
        data::dbLock(*abbonam, false);
        return ledger(*abbonam, codice, isNew, needed, previous);
    } catch (const Abandoned&) {
        // The handler has told the user; the tables are closed, their locks
        // released, and no book keeps a change.
        return false;
    }
}

// ---- Recipients ----------------------------------------------------------------

namespace {

// Not found: the blank value of the field, from the record past the end.
std::string recipientField(std::string_view name, const char* field) {
    return data::lookUpText("DESTINAT", "DESTINAT", exactKey(name, width("DESTINAT", "CLIENTE")),
                            field);
}

}  // namespace

std::string indDest(std::string_view name) {
    return recipientField(name, "INDIRIZZO");
}

std::string citDest(std::string_view name) {
    return recipientField(name, "CITTA");
}

std::string telDest(std::string_view name) {
    return recipientField(name, "TELEFONO");
}

void aggDest(std::string_view name, std::string_view address, std::string_view town,
             std::string_view phone) {
    if (isBlank(name)) return;
    data::ScopedTable destinat("DESTINAT", data::getNewAlias());
    data::ordAdd("DESTINAT");
    data::Table& t = *destinat;
    data::dbLock(t, false);
    if (t.seek(exactKey(name, width("DESTINAT", "CLIENTE")))) return;
    data::dbApp();
    auto put = [&t](const char* field, std::string_view value) {
        const int pos = t.needField(field);
        t.put(pos, padTo(value, static_cast<size_t>(t.fieldDef(pos).length)));
    };
    put("CLIENTE", name);
    put("INDIRIZZO", address);
    put("CITTA", town);
    put("TELEFONO", phone);
    t.commit();
    // Closing the table releases the locks.
}

// ---- Couriers ------------------------------------------------------------------

std::vector<std::string> aPony() {
    std::vector<std::string> codes{std::string()};
    data::ScopedTable pony("PONY", data::getNewAlias());
    data::ordAdd("SIGLE");
    const int sigla = pony->needField("SIGLA");
    for (pony->goTop(); !pony->eof(); pony->skip()) codes.push_back(trimRight(pony->text(sigla)));
    return codes;
}

}  // namespace drav::runs
