// The start-up and end-of-program operations. Those whose subsystem is not
// part of the program yet do nothing here; each says what will take its
// place.
#include "shell/Startup.h"

#include "clients/SoldBookInvoice.h"
#include "data/access/TableAccess.h"
#include "data/backup/StagingFolder.h"
#include "data/schema/Schema.h"
#include "data/upgrade/CreateDb.h"
#include "data/upgrade/StationMark.h"
#include "invoicing/Fatture.h"
#include "invoicing/InvoiceCard.h"
#include "print/TableRowSource.h"
#include "runs/Sospesi.h"
#include "shell/Instance.h"
#include "ui/ErrorSys.h"
#include "ui/QtUserPort.h"
#include "util/Error.h"

namespace drav::shell {

void installProgramErrorHandler() {
    ui::installErrorHandler();
}

void installProgramUserPort() {
    ui::installQtUserPort();
}

void cleanStaleInstances() {
    // This station's mark first: from here on no other station's start-up
    // clean-up takes away a temporary file this one makes.
    bool crashed = false;
    (void)data::stationMark().claim(".", &crashed);
    processInstance().cleanStale();
    // A restore that died leaves its private folder in the data folder.
    data::sweepStaleStaging(".");
}

void installPrintTableSource() {
    print::installTableRowSource();
}

void installSoldBookInvoice() {
    clients::setSoldBookInvoice(invoicing::fattura);
}

void startImageLibrary() {
    // Qt's image readers need no start; kept so the image support of the
    // printing has its place at start and at the end.
}

bool aggiornaDatabase() {
    // This station's mark first, held until the end; a mark found free
    // belongs to a station that died, and the indexes are verified.
    bool crashed = false;
    (void)data::stationMark().claim(".", &crashed);
    return data::createDb(data::schemaTables(), false, crashed);
}

void user() {
    // The station table cannot be made: the program cannot run here.
    try {
        processInstance().setUp();
    } catch (const Abandoned&) {
        throw ProgramEnd(1);
    }
}

void fattureOverdue(QWidget* mainWindow) {
    invoicing::fattureScadute(mainWindow);
}

void sospesi() {
    runs::sospesiAtStart();
}

void closeAll() {
    try {
        data::closeAll();
    } catch (const ProgramEnd&) {
        // The handler chose to end the program over a failed close: it is
        // ending already, and every table is closed.
    }
}

void endInstance() {
    processInstance().end();
    // Every table is closed: this station leaves nothing half written.
    data::stationMark().release();
}

void stopImageLibrary() {}

void endOfProgram() {
    closeAll();
    endInstance();
    stopImageLibrary();
}

}  // namespace drav::shell
