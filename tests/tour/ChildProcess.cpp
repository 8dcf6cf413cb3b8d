/*
 * Runs helper programs through QProcess under a time limit and hands back their output and exit
 * state as one value. The kill-on-parent-death setting is a separate function, so that processes
 * started elsewhere can use it too.
 */
#include "tests/tour/ChildProcess.h"

#include <sys/prctl.h>

#include <csignal>

namespace tour {

namespace {

constexpr qint64 kOutputCap = 64 * 1024 * 1024;

}  // namespace

void DieWithTheTest(QProcess& process) {
    // Runs in the child between fork and exec, so it must be set before the process starts. Linux
    // sends the signal when the thread that started the child ends.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QString ToolRun::Describe() const {
    if (!finished) {
        return QStringLiteral("did not finish in time");
    }
    return QStringLiteral("exit code %1: %2")
        .arg(exitCode)
        .arg(QString::fromUtf8(err.left(2000)).trimmed());
}

ToolRun RunTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment, int milliseconds) {
    ToolRun run;
    QProcess process;
    DieWithTheTest(process);
    process.setProcessEnvironment(environment);
    // A tool that reads its input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted(milliseconds)) {
        run.err = process.errorString().toUtf8();
        return run;
    }
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.out = process.readAllStandardOutput().left(kOutputCap);
    run.err = process.readAllStandardError().left(kOutputCap);
    // A crashed tool counts as not finished, whatever its exit code.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    return run;
}

}  // namespace tour
