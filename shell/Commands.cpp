// The command table: one row per command, naming the operation it opens.
#include "shell/Commands.h"

#include "clients/Activities.h"
#include "clients/Clients.h"
#include "clients/Couriers.h"
#include "clients/Recipients.h"
#include "data/backup/Manutenzione.h"
#include "invoicing/Contabilita.h"
#include "invoicing/Fatture.h"
#include "print/PrinterSettings.h"
#include "runs/RunsBoard.h"
#include "shell/BackupDialogs.h"
#include "shell/Parametri.h"
#include "ui/FormHelpers.h"
#include "util/Error.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <array>
#include <cassert>
#include <utility>

namespace drav::shell {
namespace {

// "Informazioni": the about box with the program's title, version and year.
void infos(QWidget*) {
    ui::infos(QStringLiteral("DRAV - Marvesto"), QStringLiteral("1.14"), QStringLiteral("2026"));
}

// This and the next adapters give the operations the handler signature, and the parent widget is
// ignored.
void clienti(QWidget*) {
    clients::clienti();
}

void destinatari(QWidget*) {
    clients::destinatari();
}

void pony(QWidget*) {
    clients::pony();
}

void attivita(QWidget*) {
    clients::attivita();
}

void manutenzione(QWidget*) {
    data::manutenzione(true);
}

// Each row pairs a command with its name and the handler that opens it.
struct Row {
    Command command;
    const char* name;
    CommandHandler handler;
};

// The array is built on the first call and kept. row() indexes it by the enum's value, so the rows
// must stay in the declaration order of Command.
std::array<Row, 13>& table() {
    static std::array<Row, 13> rows{{
        {Command::Clienti, "CLIENTI", clienti},
        {Command::Destinatari, "DESTINATARI", destinatari},
        {Command::Pony, "PONY", pony},
        {Command::Corse, "CORSE", [](QWidget*) { runs::corse(); }},
        {Command::Fatture, "FATTURE", [](QWidget*) { invoicing::fatture(); }},
        {Command::Attivita, "ATTIVITA", attivita},
        {Command::Parametri, "PARAMETRI", [](QWidget*) { parametri(); }},
        {Command::Contabilita, "CONTABILITA", [](QWidget*) { invoicing::contabilita(); }},
        {Command::Manutenzione, "MANUTENZIONE", manutenzione},
        {Command::PSetup, "PSETUP", [](QWidget*) { print::pSetup(); }},
        {Command::Salva, "SALVA", salvataggioDati},
        {Command::Ricarica, "RICARICA", ripristinoDati},
        {Command::Infos, "INFOS", infos},
    }};
    return rows;
}

Row& row(Command command) {
    Row& r = table()[static_cast<size_t>(command)];
    // The check runs only in builds without NDEBUG. Elsewhere, a row out of order would silently
    // run the wrong handler.
    assert(r.command == command && "the table lists the commands in their declaration order");
    return r;
}

// Stays -1 until a ProgramEnd is caught.
int g_exitCode = -1;

}  // namespace

const char* commandName(Command command) {
    return row(command).name;
}

void runCommand(Command command, QWidget* parent) {
    runInRecoveryPoint([&] { row(command).handler(parent); });
}

// Other exception types are not caught here and pass on to the caller.
void runInRecoveryPoint(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Abandoned&) {
        // The error handler has told the user; the screen has closed what it
        // opened on its way out, and the main window carries on.
    } catch (const ProgramEnd& end) {
        g_exitCode = end.code();
        // The event loop leaves with this code once control returns to it, and the code is also
        // kept for requestedExitCode.
        QCoreApplication::exit(end.code());
    }
}

// -1 means no operation has asked to end the program.
int requestedExitCode() {
    return g_exitCode;
}

CommandHandler TEST_setCommandHandler(Command command, CommandHandler handler) {
    // Returns the replaced handler so a test can put it back afterwards.
    return std::exchange(row(command).handler, std::move(handler));
}

}  // namespace drav::shell
