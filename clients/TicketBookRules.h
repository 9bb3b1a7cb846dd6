// The business rules of a client's ticket books, callable without a
// window: the card's field rules, saving a card, the gift flag and the
// texts of the screen and its print. The screen (TicketBooks.cpp) binds
// forms to these functions.
//
// Locks. A save or a gift toggle locks only the book it writes (an added
// book is locked by its append) and releases it on every way out; books
// need no whole-table lock, since nothing about them is numbered or unique.
#pragma once

#include "clients/TicketBook.h"
#include "data/access/Table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drav::clients {

// ---- Card rules --------------------------------------------------------------

// Each rule of the card's fields, in control order.
bool bookDateValid(const TicketBook& book);         // 101: a date
bool bookSizeValid(const TicketBook& book);         // 102: some tickets
bool bookFirstSerialValid(const TicketBook& book);  // 103: given, or the last one empty too
bool bookLastSerialValid(const TicketBook& book);   // 104: given, or the first one empty too
bool bookLeftValid(const TicketBook& book);         // 105: no more left than the book holds

// ---- Save --------------------------------------------------------------------

enum class BookSave {
    Saved,
    DiskFull,  // "Spazio sul disco insufficiente." was shown; nothing written
};

// Saves a confirmed card into the ABBONAM table (open with tag ABBONAM).
// editing: the record number of the book edited; absent when adding, and
// then the book gets the client code `codice`. Editing restores a book
// another station deleted meanwhile. A book added that is not a gift is
// invoiced (invoiceSoldBook) once it is written and unlocked, with the
// table on it. Afterwards the table stands on the saved book.
BookSave saveTicketBook(data::Table& abbonam, const TicketBook& card, std::string_view codice,
                        std::optional<uint32_t> editing);

// ---- Gift flag ---------------------------------------------------------------

// Flips OMAGGIO of the current book (nothing at end of table). No invoice
// is issued or cancelled by it.
void toggleGift(data::Table& abbonam);

// ---- Texts -------------------------------------------------------------------

// The texts of the list's first five columns: the date as dd/mm/yy (8
// blanks when there is none), the size, the two serial numbers and the
// tickets left, the counts as NSTR.
std::vector<std::string> ticketBookCells(const TicketBook& book);
// The list's headers, the gift column's " O" included, and its filler.
QStringList ticketBookHeaders();

// "Abbonamenti di " and the client's identifier without blanks around it.
QString ticketBooksTitle(std::string_view cliente);
// The document name and the head line of the book list print.
QString ticketBooksDocument(std::string_view cliente);
QString ticketBooksHead(std::string_view cliente);

}  // namespace drav::clients
