/*
 * Implements process launching and holds the one installed launcher: slot() keeps a function-local
 * static created on first use as a plain ProcessLauncher, setLauncher swaps it and launcher()
 * hands it out. ProcessLauncher runs its substitute in place of every program when one is set.
 */
#include "print/Launcher.h"

#include "util/Error.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <utility>

namespace drav::print {
namespace {
std::unique_ptr<Launcher>& slot() {
    static std::unique_ptr<Launcher> l = std::make_unique<ProcessLauncher>();
    return l;
}
}  // namespace

int ProcessLauncher::run(const QString& program, const QStringList& args) {
    QProcess process;
    if (m_substitute.isEmpty()) {
        process.start(program, args);
    } else {
        process.start(m_substitute, QStringList{program} + args);
    }
    if (!process.waitForStarted()) return -1;
    // The 50 ms wait lets processEvents run between polls, so the windows keep responding while
    // the program runs; a process found not running also ends the loop.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning) break;
        if (notedProgramEnd()) {
            // The program ends: the started one goes on by itself.
            process.closeReadChannel(QProcess::StandardOutput);
            process.closeReadChannel(QProcess::StandardError);
            return -1;
        }
        QCoreApplication::processEvents();
    }
    // A crashed program gives -1, the same as one that could not be started.
    if (process.exitStatus() != QProcess::NormalExit) return -1;
    return process.exitCode();
}

bool ProcessLauncher::start(const QString& program, const QStringList& args) {
    if (m_substitute.isEmpty()) return QProcess::startDetached(program, args);
    return QProcess::startDetached(m_substitute, QStringList{program} + args);
}

bool ProcessLauncher::openFile(const QString& path) {
    // With a substitute, opening a file runs "open" through it, so a test sees "open" and the path
    // as arguments; success means exit code 0.
    if (!m_substitute.isEmpty()) return run(QStringLiteral("open"), {path}) == 0;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::unique_ptr<Launcher> setLauncher(std::unique_ptr<Launcher> launcher) {
    if (!launcher) launcher = std::make_unique<ProcessLauncher>();
    return std::exchange(slot(), std::move(launcher));
}

Launcher& launcher() {
    return *slot();
}

}  // namespace drav::print
