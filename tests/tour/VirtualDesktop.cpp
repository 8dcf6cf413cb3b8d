#include "tests/tour/VirtualDesktop.h"

#include <QDir>
#include <QFile>

#include "tests/tour/ChildProcess.h"
#include "tests/tour/Waiting.h"

namespace tour {

namespace {

constexpr int kStartPatience = 20000;  // ms

}  // namespace

VirtualDesktop::VirtualDesktop() = default;

VirtualDesktop::~VirtualDesktop() {
    // Asked to end first, so that the server removes its socket and lock file.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
}

QString VirtualDesktop::Start() {
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder");
    }
    // Xvfb picks a free display and writes its number to the file on descriptor 3 once it
    // accepts clients; the shell only sets up that descriptor and becomes the server.
    const QString numberFile = m_dir.filePath(QStringLiteral("display"));
    DieWithTheTest(m_server);
    m_server.setStandardInputFile(QProcess::nullDevice());
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("xvfb.log")));
    m_server.setStandardErrorFile(m_dir.filePath(QStringLiteral("xvfb.log")), QIODevice::Append);
    m_server.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec Xvfb -displayfd 3 -screen 0 %1x%2x24 -dpi 96 -nolisten "
                                   "tcp -noreset 3>\"$1\"")
                        .arg(kWidth)
                        .arg(kHeight),
                    QStringLiteral("xvfb"), numberFile});
    if (!m_server.waitForStarted(kStartPatience)) {
        return QStringLiteral("Xvfb cannot be started (package xvfb): ") + m_server.errorString();
    }
    const bool numbered = WaitUntil(
        [&] { return !ReadDisplayNumber().isEmpty() || m_server.state() == QProcess::NotRunning; },
        kStartPatience);
    if (!numbered || ReadDisplayNumber().isEmpty()) {
        return QStringLiteral("Xvfb did not start a display");
    }
    m_display = QLatin1Char(':') + ReadDisplayNumber();

    DieWithTheTest(m_windowManager);
    m_windowManager.setProcessEnvironment(Environment());
    m_windowManager.setWorkingDirectory(m_dir.path());
    m_windowManager.setStandardInputFile(QProcess::nullDevice());
    m_windowManager.setStandardOutputFile(m_dir.filePath(QStringLiteral("openbox.log")));
    m_windowManager.setStandardErrorFile(m_dir.filePath(QStringLiteral("openbox.log")),
                                         QIODevice::Append);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(kStartPatience)) {
        return QStringLiteral("openbox cannot be started (package openbox): ") +
               m_windowManager.errorString();
    }
    if (!WaitUntil([&] { return WindowManagerRuns(); }, kStartPatience)) {
        return QStringLiteral("the window manager did not take over the display");
    }
    return {};
}

QProcessEnvironment VirtualDesktop::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    // The window manager and the programs keep their caches and settings in the desktop's
    // own folder.
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    return environment;
}

QString VirtualDesktop::ReadDisplayNumber() {
    QFile file(m_dir.filePath(QStringLiteral("display")));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromLatin1(file.read(16));
    if (!text.endsWith(QLatin1Char('\n'))) {
        return {};  // not written to the end yet
    }
    bool number = false;
    text.trimmed().toUInt(&number);
    return number ? text.trimmed() : QString();
}

bool VirtualDesktop::WindowManagerRuns() const {
    // The desktop count is a property the window manager sets on the root window.
    return RunTool(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")}, Environment(),
                   5000)
        .Succeeded();
}

}  // namespace tour
