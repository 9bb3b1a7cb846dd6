/*
 * Builds the runs board's list over the CORSE table. The row lambda reads the current record each
 * time the browse asks for a line, so every repaint shows live values. The four marker bitmaps are
 * only registered after the browse exists, so their indices reach the lambda through a shared
 * holder.
 */
#include "runs/BoardList.h"

#include "runs/RunRules.h"
#include "util/Clock.h"
#include "util/ListDate.h"
#include "util/NumFormat.h"
#include "util/Text.h"

namespace drav::runs {

ui::TWBrowse* defineBoardList(ui::TDialog& form, data::Table& t) {
    // Field positions are looked up once here; the lambda captures the ints by value.
    const int numero = t.needField("NUMERO"), data = t.needField("DATA"), ora = t.needField("ORA"),
              mittente = t.needField("MITTENTE"), indmitt = t.needField("INDMITT"),
              destinat = t.needField("DESTINAT"), inddest = t.needField("INDDEST"),
              buoni = t.needField("BUONI"), pony1 = t.needField("PONY1"),
              consegnata = t.needField("CONSEGNATA"), notmitt = t.needField("NOTMITT"),
              notdest = t.needField("NOTDEST");
    struct Bitmaps {
        int blu = 0, rosso = 0, verde = 0, giallo = 0;
    };
    // The lambda is handed to the browse before addBitmap runs, so it holds this pointer rather
    // than copies of the indices. It sees the indices set below, and zeros before that.
    auto bitmaps = std::make_shared<Bitmaps>();
    auto line = [=, &t] {
        // Today and the time of day are read on every line, which is what lets NA and NC change
        // with the clock.
        const Date today = Date::today();
        const int now = Clock::minutesOfDay();
        const Date day = t.date(data);
        const std::string time = t.text(ora);
        // A shown marker carries its bitmap index as a number; a hidden one is an empty value,
        // which draws nothing.
        auto marker = [](bool shown, int n) { return shown ? Value(double(n)) : Value(); };
        return std::vector<Value>{
            Value(zstr(t.number(numero)) + " "),
            Value(listDateText(day)),
            Value(time),
            t.get(mittente),
            t.get(indmitt),
            t.get(destinat),
            t.get(inddest),
            Value(zstr(t.number(buoni)) + " "),
            t.get(pony1),
            marker(t.logical(consegnata), bitmaps->blu),
            marker(nonAss(day, t.text(pony1), time, today, now), bitmaps->rosso),
            marker(nonCons(day, t.logical(consegnata), time, today, now), bitmaps->verde),
            marker(!isBlank(t.text(notmitt)) || !isBlank(t.text(notdest)), bitmaps->giallo),
            Value(),
        };
    };
    // The fourteenth column is an empty value with width 0. The three pictures cover only the
    // number, date and time columns.
    ui::TWBrowse* list = ui::TWBrowse::reDefine(
        101, form,
        {.line = line,
         .headers = {"N.", "DATA", "ORA", "MITTENTE", "INDIRIZZO", "DESTINATARIO", "INDIRIZZO",
                     "BN", "PONY", "CN", "NA", "NC", "NT", ""},
         .sizes = {32, 55, 38, 185, 150, 185, 150, 25, 45, 22, 22, 22, 22, 0},
         .pictures = {"", ui::kDatePicture, ui::kTimePicture},
         .alias = t.alias()});
    using J = ui::Justify;
    // One alignment per column, fourteen in all, in the same order as the headers.
    list->aJustify = {J::Right, J::Left, J::Left,   J::Left,   J::Left,   J::Left,   J::Left,
                      J::Right, J::Left, J::Center, J::Center, J::Center, J::Center, J::Left};
    bitmaps->blu = list->addBitmap(QStringLiteral("BLU"));
    bitmaps->rosso = list->addBitmap(QStringLiteral("ROSSO"));
    bitmaps->verde = list->addBitmap(QStringLiteral("VERDE"));
    bitmaps->giallo = list->addBitmap(QStringLiteral("GIALLO"));
    list->widget()->setToolTip(
        QStringLiteral("CN = Consegnata\r\nNA = Non assegnata\r\nNC = Non consegnata\r\n"
                       "NT = Note mittente o destinatario"));
    return list;
}

}  // namespace drav::runs
