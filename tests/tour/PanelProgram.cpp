/*
 * Builds a private folder tree, points a child process's environment into it and reads the results
 * back from disk and through the simulator tool. The constructor makes the folders, UseScenario
 * and UseSettings each write one file there, and Start launches the child with the same
 * environment that Sim hands to the tool, so both meet at one socket. Errors, Setting and
 * SavedUnitSettings read files afresh on each call, so a caller can poll them while the child
 * runs. Waiting is done by blocking calls, without an event loop.
 */
#include "tests/tour/PanelProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "model/IniText.h"
#include "tests/tour/Waiting.h"

namespace tour {

namespace {

// Applies to each of Start's two waits separately, so a start that fails late can take about a
// minute.
constexpr int kStartPatience = 30000;  // ms
constexpr qint64 kLargestFileRead = 1024 * 1024;

// A regular file of at most the cap, read whole; nothing otherwise.
std::optional<QByteArray> ReadSmallFile(const QString& path) {
    // isFile() follows links, so a link to a regular file would pass it; isSymLink() is what turns
    // such a link away.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.isSymLink() || info.size() > kLargestFileRead ||
        !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The cap is given again because the file may have grown since its size was taken, as the log
    // of a running program does.
    return file.read(kLargestFileRead);
}

// mkpath also succeeds when the folder is already there, and WriteOnly empties an existing file,
// so a second call replaces the earlier text. A short write counts as failure.
bool WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size();
}

}  // namespace

PanelProgram::PanelProgram(QProcessEnvironment desktop) : m_desktop(std::move(desktop)) {
    for (const char* folder : {"work", "config", "cache", "xdg-state", "unit-state", "runtime"}) {
        QDir(m_root.path()).mkdir(QString::fromLatin1(folder));
    }
    // The runtime folder must be the user's own and closed to others.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PanelProgram::~PanelProgram() {
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        // Waiting lets the child end before its folder is removed: m_program is declared after
        // m_root and so is destroyed first, and the temporary folder goes last.
        m_program.waitForFinished(5000);
    }
}

QString PanelProgram::Path(const QString& name) const {
    return m_root.filePath(name);
}

QProcessEnvironment PanelProgram::Environment() const {
    // The desktop's variables are kept as the base; insert replaces an inherited value of the same
    // name, so the paths below win.
    QProcessEnvironment environment = m_desktop;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), Path(QStringLiteral("xdg-state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("NB800_SIM_SOCKET"), Path(QStringLiteral("sim.sock")));
    environment.insert(QStringLiteral("NB800_SIM_STATE_DIR"), Path(QStringLiteral("unit-state")));
    environment.insert(QStringLiteral("NB800_SIM_SCENARIO"), Path(QStringLiteral("scenario.json")));
    // Removed so that a value inherited from the desktop's environment reaches neither the program
    // nor the tool.
    environment.remove(QStringLiteral("NB800_SIM_CALL_LOG"));
    environment.insert(QStringLiteral("NB800_REPORT_MAIN_WINDOW_RESTORED"), QStringLiteral("1"));
    return environment;
}

// Works on a copy, so the scenario file itself is never written. An empty file is still accepted;
// a missing one, a link or one above 1 MiB gives false.
bool PanelProgram::UseScenario(const QString& scenarioFile) {
    const std::optional<QByteArray> text = ReadSmallFile(scenarioFile);
    return text && WriteFile(Path(QStringLiteral("scenario.json")), *text);
}

// The path must stay the one Setting reads, below the folder given as XDG_CONFIG_HOME.
bool PanelProgram::UseSettings(const QByteArray& iniText) {
    return WriteFile(
        Path(QStringLiteral("config/Corvane Technologies Corp/NB800ControlPanel.conf")), iniText);
}

QString PanelProgram::Start() {
    DieWithTheTest(m_program);
    m_program.setProgram(QStringLiteral(NB800_PANEL_PROGRAM));
    m_program.setWorkingDirectory(Path(QStringLiteral("work")));
    m_program.setProcessEnvironment(Environment());
    m_program.setStandardInputFile(QProcess::nullDevice());
    m_program.setStandardOutputFile(QProcess::nullDevice());
    // A file instead of a pipe: nothing has to drain it while the program runs, and Errors can
    // read it both during the run and after the end.
    m_program.setStandardErrorFile(Path(QStringLiteral("panel.log")));
    m_program.start();
    if (!m_program.waitForStarted(kStartPatience)) {
        return QStringLiteral("the panel cannot be started: ") + m_program.errorString();
    }
    // The wait also ends when the program dies, so a crash after one second is reported then and
    // not after thirty. Since WaitUntil succeeds in both cases, Running is asked once more to tell
    // them apart.
    if (!WaitUntil([&] { return !Unit().isEmpty() || !Running(); }, kStartPatience) || !Running()) {
        return QStringLiteral("the panel's unit never answered; the panel said: ") + Errors();
    }
    return {};
}

std::optional<int> PanelProgram::WaitForExit(int milliseconds) {
    // waitForFinished also returns false when the process had already ended, for example because
    // an earlier Running() noticed it. Only a process that still runs counts as a timeout.
    if (!m_program.waitForFinished(milliseconds) && Running()) {
        return std::nullopt;
    }
    if (m_program.exitStatus() != QProcess::NormalExit) {
        // A crash has no meaningful exit code; -1 keeps it apart from both a timeout and a normal
        // end with 0.
        return -1;
    }
    return m_program.exitCode();
}

bool PanelProgram::Running() {
    // Without an event loop the process learns of its child's end only when asked to wait.
    m_program.waitForFinished(0);
    return m_program.state() != QProcess::NotRunning;
}

// A log that is missing or has outgrown the read cap gives an empty string, the same as a silent
// program.
QString PanelProgram::Errors() const {
    return QString::fromUtf8(
        ReadSmallFile(Path(QStringLiteral("panel.log"))).value_or(QByteArray()));
}

// The command follows the connection options: {"lightguide", "out"} becomes --socket
// <root>/sim.sock --timeout 3 lightguide out.
ToolRun PanelProgram::Sim(const QStringList& command) const {
    return RunTool(QStringLiteral(NB800_SIM_TOOL),
                   QStringList{QStringLiteral("--socket"), Path(QStringLiteral("sim.sock")),
                               QStringLiteral("--timeout"), QStringLiteral("3")} +
                       command,
                   Environment(), 10000);
}

QJsonObject PanelProgram::Unit() const {
    const ToolRun run = Sim({QStringLiteral("show"), QStringLiteral("--json")});
    if (!run.Succeeded()) {
        return {};
    }
    // Malformed JSON, a missing "units" or an empty list all fall through to an empty object,
    // which Start takes as "not answered yet".
    return QJsonDocument::fromJson(run.out)[QStringLiteral("units")][0].toObject();
}

std::optional<QString> PanelProgram::Setting(const QString& key) const {
    const std::optional<QByteArray> text = ReadSmallFile(
        Path(QStringLiteral("config/Corvane Technologies Corp/NB800ControlPanel.conf")));
    if (!text) {
        return std::nullopt;
    }
    const QVariant raw = IniText::Parse(*text).value(key);
    // An invalid value means the file was read but lacks the key; callers get the same empty
    // result as for an unreadable file.
    if (!raw.isValid()) {
        return std::nullopt;
    }
    return raw.toString();
}

std::optional<QJsonObject> PanelProgram::SavedUnitSettings() const {
    const QDir folder(Path(QStringLiteral("unit-state")));
    const QStringList saved = folder.entryList({QStringLiteral("unit-*.json")}, QDir::Files);
    // With no file nothing was saved; with two or more it would be unclear which one counts. Both
    // give nothing.
    if (saved.size() != 1) {
        return std::nullopt;
    }
    const std::optional<QByteArray> text = ReadSmallFile(folder.filePath(saved.front()));
    if (!text) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*text);
    // Text that does not parse yields a null document, which fails this test just as a top-level
    // array does.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

}  // namespace tour
