// Sections: card rules; save; gift flag; texts.
#include "clients/TicketBookRules.h"

#include "clients/Client.h"
#include "clients/DiskCheck.h"
#include "clients/SoldBookInvoice.h"
#include "data/access/KeySearch.h"
#include "data/access/LockRelease.h"
#include "data/access/SlotSelection.h"
#include "data/access/Slots.h"
#include "data/access/TableAccess.h"
#include "util/Cp1252.h"
#include "util/ListDate.h"
#include "util/NumFormat.h"

namespace drav::clients {

// ---- Card rules ----------------------------------------------------------------

bool bookDateValid(const TicketBook& b) {
    return !b.data.isEmpty();
}

bool bookSizeValid(const TicketBook& b) {
    return b.tagliandi != 0;
}

bool bookFirstSerialValid(const TicketBook& b) {
    // Example: dalnum "000120" with alnum blank fails, while both blank passes, so a book may
    // carry no serial numbers at all.
    return !isBlank(b.dalnum) || isBlank(b.alnum);
}

bool bookLastSerialValid(const TicketBook& b) {
    return !isBlank(b.alnum) || isBlank(b.dalnum);
}

bool bookLeftValid(const TicketBook& b) {
    // Equal counts pass: a full book has residui equal to tagliandi.
    return b.residui <= b.tagliandi;
}

// ---- Save ----------------------------------------------------------------------

BookSave saveTicketBook(data::Table& t, const TicketBook& card, std::string_view codice,
                        std::optional<uint32_t> editing) {
    if (diskFullFor(t)) {
        // When editing, the table is put back on the edited book, so the caller finds it there on
        // the refusal as on the saved path.
        if (editing) t.goTo(*editing);
        return BookSave::DiskFull;
    }
    // dbApp takes no table, so the table's slot stays selected for the whole save, the invoice
    // call included.
    data::SlotSelection selected(t.slot());
    {
        // The inner block ends the LockRelease before the invoice, so invoiceSoldBook reads a
        // committed, unlocked book. An exception in between drops the locks without writing.
        data::LockRelease release(t);
        if (editing) {
            t.goTo(*editing);
            // A lock on the edited book only; books need no whole-table lock.
            data::dbLock(t, true);
            // A book another station deleted while the card was open comes
            // back with what the user has just confirmed.
            t.recall();
        } else {
            data::dbApp();
            // The client code is padded to CLIENTE's 10 bytes; it is written here because
            // writeTicketBook never writes that field.
            t.put("CLIENTE", padTo(codice, 10));
        }
        writeTicketBook(t, card);
        t.commit();
    }
    // The invoice reads the book from the table: written and unlocked first.
    if (!editing && !card.omaggio) invoiceSoldBook();
    return BookSave::Saved;
}

// ---- Gift flag -----------------------------------------------------------------

void toggleGift(data::Table& t) {
    if (t.eof()) return;
    data::LockRelease release(t);
    data::dbLock(t, true);
    // Recalling first means that a toggle on a book deleted elsewhere restores it.
    t.recall();
    const int omaggio = t.needField("OMAGGIO");
    // Writes the negation of the stored flag, so two toggles leave it as it was.
    t.put(omaggio, !t.logical(omaggio));
    t.commit();
}

// ---- Texts ---------------------------------------------------------------------

std::vector<std::string> ticketBookCells(const TicketBook& b) {
    // Five cells, matching the first five headers; the gift column is drawn apart from them.
    return {listDateText(b.data),
            nstr(b.tagliandi), b.dalnum, b.alnum, nstr(b.residui)};
}

QStringList ticketBookHeaders() {
    return {QStringLiteral("DATA"),
            QStringLiteral(" TG"),
            QStringLiteral("DAL N."),
            QStringLiteral("AL N."),
            QStringLiteral(" RS"),
            QStringLiteral(" O"),
            QString()};
}

QString ticketBooksTitle(std::string_view cliente) {
    return QStringLiteral("Abbonamenti di ") + fromCp1252(trimBoth(cliente));
}

QString ticketBooksDocument(std::string_view cliente) {
    return QStringLiteral("Stampa abbonamenti di ") + fromCp1252(trimBoth(cliente));
}

QString ticketBooksHead(std::string_view cliente) {
    // Upper-cased after the CP1252 decoding, so accented letters convert too.
    return QStringLiteral("STAMPA ABBONAMENTI DI ") + fromCp1252(trimBoth(cliente)).toUpper();
}

}  // namespace drav::clients
