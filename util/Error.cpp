/*
 * Maps errno values and generic codes onto the ErrorInfo fields and texts, and routes each raised
 * error through the installed handler or the default one, turning Abandon and Quit into
 * exceptions. The error handler, the fatal handler and the fatal end steps each live in a
 * function-local static behind an accessor; the setters swap them with std::exchange and return
 * the previous value.
 */
#include "util/Error.h"

#include "util/FatalEnd.h"

#include "util/UserPort.h"

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace drav {
namespace {

// Built on its first call, so an installer that runs during another file's static initialisation
// still finds it constructed; it stays empty until setErrorHandler stores a handler.
ErrorHandler& handlerSlot() {
    static ErrorHandler h;
    return h;
}

FatalHandler& fatalSlot() {
    static FatalHandler h;
    return h;
}

}  // namespace

// Errno values without a case give 0, which ErrorInfo reads as no operating-system error behind
// it.
int osCodeFromErrno(int err) {
    switch (err) {
        case ENOENT: return oscode::FileNotFound;
        case ENOTDIR: return oscode::PathNotFound;
        case EACCES:
        case EPERM: return oscode::AccessDenied;
        case EROFS: return oscode::WriteProtected;
        case ENODEV:
        case ENXIO: return oscode::NotReady;
        case EIO: return oscode::DeviceFailure;
        case EAGAIN: return oscode::SharingViolation;
        // A name longer than the file system takes: the path cannot be
        // reached, as its own system reports a path too long.
        case ENAMETOOLONG: return oscode::PathNotFound;
        default: return 0;
    }
}

bool isDiskFullErrno(int err) {
    return err == ENOSPC || err == EDQUOT || err == EFBIG;
}

// Only one of the two fields is set. ENOSPC sets subCode to kSubDiskFull and leaves osCode as it
// was (0 in a fresh ErrorInfo); ENOENT sets osCode to FileNotFound and leaves subCode empty.
void setOsError(ErrorInfo& info, int err) {
    if (isDiskFullErrno(err))
        info.subCode = kSubDiskFull;
    else
        info.osCode = osCodeFromErrno(err);
}

// Codes without a case, such as 9 or 19, give the empty string.
const char* genericDescription(int genCode) {
    switch (genCode) {
        case 1: return "Argument error";
        case 2: return "Bound error";
        case 3: return "String overflow";
        case 4: return "Numeric overflow";
        case 5: return "Zero divisor";
        case 6: return "Numeric error";
        case 7: return "Syntax error";
        case 8: return "Operation too complex";
        case 11: return "Memory low";
        case 12: return "Undefined function";
        case 13: return "No exported method";
        case 14: return "Variable does not exist";
        case 15: return "Alias does not exist";
        case 16: return "No exported variable";
        case 17: return "Illegal characters in alias";
        case 18: return "Alias already in use";
        case 20: return "Create error";
        case 21: return "Open error";
        case 22: return "Close error";
        case 23: return "Read error";
        case 24: return "Write error";
        case 25: return "Print error";
        case 30: return "Operation not supported";
        case 31: return "Limit exceeded";
        case 32: return "Corruption detected";
        case 33: return "Data type error";
        case 34: return "Data width error";
        case 35: return "Workarea not in use";
        case 36: return "Workarea not indexed";
        case 37: return "Exclusive required";
        case 38: return "Lock required";
        case 39: return "Write not allowed";
        case 40: return "Append lock failed";
        case 41: return "Lock Failure";
        default: return "";
    }
}

namespace {
std::optional<int> g_programEnd;
}  // namespace

void noteProgramEnd(std::optional<int> code) {
    g_programEnd = code;
}

std::optional<int> notedProgramEnd() {
    return g_programEnd;
}

// Passing an empty handler brings back defaultErrorHandler, because raiseError tests the slot for
// emptiness.
ErrorHandler setErrorHandler(ErrorHandler handler) {
    return std::exchange(handlerSlot(), std::move(handler));
}

ErrorOutcome defaultErrorHandler(const ErrorInfo& info) {
    if (info.genCode == gen::ZeroDivisor) return ErrorOutcome::Zero;
    // A soft failure is given only when the caller allowed a default. An Open error with osCode 32
    // and canDefault set gives Fail; the same error without canDefault is printed and abandoned.
    if (info.canDefault &&
        ((info.genCode == gen::Open && (info.osCode == oscode::SharingViolation ||
                                        info.osCode == oscode::AccessDenied)) ||
         info.genCode == gen::AppendLock))
        return ErrorOutcome::Fail;
    // For example, subsystem "INI", no subCode, genCode 21, an empty description, fileName
    // "/d/DRAV.CFG" and an empty operation print "Error INI/0 Open error: /d/DRAV.CFG". The file
    // name and the operation are joined with no separator.
    std::fprintf(stderr, "Error %s/%d %s: %s%s\n",
                 info.subsystem.empty() ? "???" : info.subsystem.c_str(),
                 info.subCode.value_or(0),
                 info.description.empty() ? genericDescription(info.genCode)
                                          : info.description.c_str(),
                 info.fileName.c_str(), info.operation.c_str());
    return ErrorOutcome::Abandon;
}

ErrorOutcome raiseError(ErrorInfo info, std::source_location where) {
    // Filled before the handler runs, so installed handlers and the Abandoned message also see the
    // generic text.
    if (info.description.empty()) info.description = genericDescription(info.genCode);
    if (info.stack.empty())
        info.stack.push_back({where.function_name(), static_cast<int>(where.line())});
    ErrorOutcome outcome =
        handlerSlot() ? handlerSlot()(info) : defaultErrorHandler(info);
    switch (outcome) {
        // Only Zero and Fail reach the caller. The thrown message joins the description and the
        // file name, as in "Open error: /d/DRAV.CFG".
        case ErrorOutcome::Abandon: throw Abandoned(info.description + ": " + info.fileName);
        case ErrorOutcome::Quit: throw ProgramEnd(1);
        default: return outcome;
    }
}

namespace {
std::function<void()>& fatalEndSlot() {
    static std::function<void()> steps;
    return steps;
}
}  // namespace

std::function<void()> setFatalEndSteps(std::function<void()> steps) {
    return std::exchange(fatalEndSlot(), std::move(steps));
}

void runFatalEndSteps() {
    // Taken out first: a fatal error inside the steps does not run them again.
    std::function<void()> steps = std::exchange(fatalEndSlot(), nullptr);
    if (!steps) return;
    // Only std::exception is caught; anything else the steps throw leaves this function.
    try {
        steps();
    } catch (const std::exception&) {
        // The process ends anyway; what could be done is done.
    }
}

FatalHandler setFatalHandler(FatalHandler handler) {
    return std::exchange(fatalSlot(), std::move(handler));
}

void fatalError(unsigned number, const std::string& text) {
    // An installed handler replaces only the message. The end steps and the exit still follow,
    // unless the handler throws, as a test handler may.
    if (fatalSlot()) {
        fatalSlot()(number, text);
    } else {
        // The user must see why the program stops: a message box titled with
        // the number (the console port of the tools writes it to standard
        // error). The text's "\n" line breaks become the box's "\r\n".
        QString shown = QString::fromUtf8(text);
        shown.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        userPort().showMessage(shown, 1, QStringLiteral("Unrecoverable error %1: ").arg(number));
    }
    runFatalEndSteps();
    std::exit(1);
}

}  // namespace drav
