/*
 * Runs an external opener on an address and turns the way it ends into one call of done.
 */
#include "app/DesktopOpener.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

// Gives an empty string when xdg-open is not in PATH, which OpenWithDesktopOpener reports as a
// failure.
QString DefaultDesktopOpener() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

void OpenWithDesktopOpener(const QString& opener, const QUrl& address, QObject* context,
                           std::function<void(bool opened)> done) {
    if (opener.isEmpty()) {
        // The zero timer lets this function return before done runs, and drops the call if context
        // is destroyed first.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
        return;
    }
    // The process belongs to `context`: it ends with it, and reports only while it lives.
    auto* process = new QProcess(context);
    process->setProgram(opener);
    process->setArguments({address.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers below share the one callback, which a move could give to only one of them.
    auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
    QObject::connect(process, &QProcess::finished, context,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         // Deleted later because the process is still emitting this signal.
                         process->deleteLater();
                         (*report)(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, report](QProcess::ProcessError error) {
                         // Only a failed start is reported here, as finished is not emitted for
                         // it. After a crash finished does follow, and reporting both would call
                         // done twice.
                         if (error == QProcess::FailedToStart) {
                             process->deleteLater();
                             (*report)(false);
                         }
                     });
    process->start();
}
