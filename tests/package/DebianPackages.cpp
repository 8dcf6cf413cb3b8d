/*
 * Runs dpkg and dpkg-deb as child processes and turns their text output into values the package
 * tests can compare. Those calls go through RunCommand, which reports a failure in its result;
 * PackageListing and ControlField reduce it to an empty map or string, and UnpackedPackages to a
 * false ok(). DebFile builds the path the others take, so a name, version or architecture that
 * differs from the built file's leads to such a failure.
 */
#include "tests/package/DebianPackages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace nb800::package_test {

CommandResult RunCommand(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CommandResult result;
    // A program that cannot start leaves finished false and exitCode -1, so it never passes for
    // one that ended with 0.
    if (!process.waitForStarted()) {
        result.err = program + QStringLiteral(": ") + process.errorString();
        return result;
    }
    // With its input closed, a child that reads stdin sees the end of it instead of waiting for
    // the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Collects the killed process; what it printed until then is still read below, while
        // finished stays false.
        process.waitForFinished();
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err += QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString FindProgram(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

QString PackageArchitecture(const QString& package) {
    if (package == kPythonPackage) {
        return QStringLiteral("all");
    }
    // Trimmed because the newline after the name would otherwise end up in DebFile's path.
    return RunCommand(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")})
        .out.trimmed();
}

QString DebFile(const QString& package) {
    return QStringLiteral(NB800_TEST_DEB_DIR "/%1_%2_%3.deb")
        .arg(package, QStringLiteral(NB800_PACKAGE_VERSION), PackageArchitecture(package));
}

QMap<QString, QString> PackageListing(const QString& debFile) {
    QMap<QString, QString> listing;
    const CommandResult contents =
        RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), debFile});
    if (!contents.finished || contents.exitCode != 0) {
        return listing;
    }
    // "-rwxr-xr-x root/root    727136 2026-12-17 07:29 ./usr/bin/NB800ControlPanel"
    static const QRegularExpression line(
        QStringLiteral("^(\\S{10}) \\S+ +\\d+ \\S+ \\S+ \\./(.*)$"),
        QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(contents.out); match.hasNext();) {
        const QRegularExpressionMatch entry = match.next();
        // The entry for the root folder, "./", leaves an empty path and is skipped. A symbolic
        // link keeps its " -> target" as part of the key.
        if (!entry.captured(2).isEmpty()) {
            listing.insert(entry.captured(2), entry.captured(1));
        }
    }
    return listing;
}

QString ControlField(const QString& debFile, const QString& name) {
    const CommandResult field =
        RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), debFile, name});
    return field.exitCode == 0 ? field.out.trimmed() : QString();
}

UnpackedPackages::UnpackedPackages() {
    m_ok = m_dir.isValid();
    for (const QString& package : kPackages) {
        const CommandResult unpacked = RunCommand(
            QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), DebFile(package), Root()});
        // One failure keeps m_ok false, whatever the later packages do.
        m_ok = m_ok && unpacked.finished && unpacked.exitCode == 0;
    }
}

}  // namespace nb800::package_test
