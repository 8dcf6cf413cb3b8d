// The three Debian packages made for the tests (tests/package/debs), and the tools to look into
// them: their listings, their control fields, an unpacked tree, commands run with a time limit.
#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nb800::package_test {

inline const QString kPanelPackage = QStringLiteral("nb800-control-panel");
inline const QString kSimPackage = QStringLiteral("nb800-simulated-unit");
// The scripting clients in Python, for every architecture.
inline const QString kPythonPackage = QStringLiteral("python3-nb800");
inline const QStringList kPackages = {kPanelPackage, kSimPackage, kPythonPackage};
// Where the simulated unit's library is installed: a private folder only its launcher names.
inline const QString kSimLibrary =
    QStringLiteral("/usr/lib/nb800-control-panel/simulated-unit/libNB800.so");

struct CommandResult {
    bool finished = false;  // started and ended by itself within the time limit
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` and waits at most `timeoutMs`; a program still running then is killed.
CommandResult RunCommand(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 120000);

// The full path of `name` on PATH; empty when it is not there.
QString FindProgram(const QString& name);

// The package's architecture: "all" for the Python clients, else the machine's as dpkg names it.
QString PackageArchitecture(const QString& package);

// <deb folder>/<package>_<version>_<architecture>.deb.
QString DebFile(const QString& package);

// The package's files and folders, by path without the leading "./" (folders end in '/'),
// each with its mode as dpkg-deb prints it ("-rwxr-xr-x"). Empty when it cannot be read.
QMap<QString, QString> PackageListing(const QString& debFile);

// The package's control field `name`; empty when there is none.
QString ControlField(const QString& debFile, const QString& name);

// The packages unpacked into one fresh folder, as dpkg would install them under "/".
class UnpackedPackages {
public:
    UnpackedPackages();
    bool ok() const { return m_ok; }
    QString Root() const { return m_dir.path(); }
    // `installedPath` ("/usr/bin/x") inside the unpacked tree.
    QString Path(const QString& installedPath) const { return Root() + installedPath; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

}  // namespace nb800::package_test
