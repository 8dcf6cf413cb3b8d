// The program on a Wayland desktop: a headless Weston compositor, the panel its client, and
// the client's own protocol log (WAYLAND_DEBUG) telling what it asked of the compositor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/PanelFolders.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The limit for each of the two waits, the compositor's socket and the panel's reading of the
// unit. Both loops end as soon as the event is there, so a large value costs time only in a
// failing run.
constexpr int kPatienceMs = 30000;
constexpr char kSocketName[] = "wayland-nb800-test";
// The panel writes this to its error output, and RunUntilRead switches the report on through the
// environment. A change of the wording in the program must be made here too.
constexpr char kUnitReadLine[] = "NB800ControlPanel: main window restored";

bool HaveWaylandPlatformPlugin() {
    // The plugin comes in several library files, such as one for EGL and a generic one, hence the
    // pattern. Any one of them counts.
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QStringLiteral("/platforms"));
    return !plugins.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

class OnWayland : public testing::Test {
protected:
    void SetUp() override {
        const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
        if (weston.isEmpty() || !HaveWaylandPlatformPlugin()) {
            // Skipping in SetUp keeps the test body from running, but TearDown still runs and so
            // has to cope with processes that were not started.
            GTEST_SKIP() << "needs weston and Qt's Wayland platform plugin (qt6-wayland)";
        }
        ASSERT_TRUE(m_folders.Made());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A runtime folder of its own puts the socket where no other compositor's can be mistaken
        // for it. The two display variables are removed so that the compositor has no tie to the
        // desktop the tests run on.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_compositor.setProcessEnvironment(environment);
        m_compositor.setProcessChannelMode(QProcess::MergedChannels);
        m_compositor.setStandardOutputFile(Path("weston.log"));
        m_compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                                    QStringLiteral("--socket=") + QLatin1String(kSocketName),
                                    QStringLiteral("--idle-time=0")});
        // A started process does not yet accept clients. The loop below waits for the socket file,
        // and gives up early if the compositor has ended.
        ASSERT_TRUE(m_compositor.waitForStarted());
        const QString socket = Path("runtime") + QLatin1Char('/') + QLatin1String(kSocketName);
        const QDeadlineTimer deadline(kPatienceMs);
        while (!QFileInfo::exists(socket) && !deadline.hasExpired() &&
               m_compositor.state() == QProcess::Running) {
            QThread::msleep(50);
        }
        ASSERT_TRUE(QFileInfo::exists(socket)) << "weston did not start; see its log";
    }

    void TearDown() override {
        // The panel goes first, while its compositor is still there. Waiting after the kill
        // ensures that neither QProcess is destroyed with its program running.
        for (QProcess* process : {&m_panel, &m_compositor}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    QString Path(const char* name) const { return m_folders.Path(name); }

    // Starts the panel on the compositor and returns its stderr (the protocol log included)
    // once it has read the unit, and a second longer for the window to be configured.
    QByteArray RunUntilRead() {
        // Without DISPLAY and with the platform named, Qt cannot fall back to X11, where the log
        // would hold no Wayland requests. WAYLAND_DEBUG makes the client library write each
        // request and event to stderr.
        QProcessEnvironment environment = m_folders.Environment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(kSocketName));
        environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
        environment.insert(QStringLiteral("NB800_REPORT_MAIN_WINDOW_RESTORED"),
                           QStringLiteral("1"));
        environment.remove(QStringLiteral("NB800_DESKTOP_ENTRY"));
        m_panel.setProcessEnvironment(environment);
        m_panel.setWorkingDirectory(m_folders.Root());
        m_panel.start(QStringLiteral(NB800_PANEL_PROGRAM), {});
        EXPECT_TRUE(m_panel.waitForStarted());
        QByteArray err;
        QDeadlineTimer deadline(kPatienceMs);
        // Searches all the output gathered so far, not the latest piece, since the awaited line
        // may arrive split over two reads.
        while (!deadline.hasExpired() && !err.contains(kUnitReadLine)) {
            // False can also mean that 100 ms passed without output, so only a panel that has
            // ended breaks the loop. The wait is for standard output, QProcess's default channel;
            // the error output is collected after each wait, whatever its result.
            if (!m_panel.waitForReadyRead(100) && m_panel.state() == QProcess::NotRunning) {
                break;
            }
            err += m_panel.readAllStandardError();
        }
        deadline.setRemainingTime(1000);
        while (!deadline.hasExpired() && m_panel.state() == QProcess::Running) {
            m_panel.waitForReadyRead(100);
            err += m_panel.readAllStandardError();
        }
        return err;
    }

    // Declared before the processes and therefore destroyed after them, so the folders outlive
    // both programs.
    PanelFolders m_folders;
    QProcess m_compositor;
    QProcess m_panel;
};

TEST_F(OnWayland, ThePanelReadsTheUnitAndShowsItsWindowWithoutEverBeingMinimised) {
    // One run gives the log for the whole test. The checks below work on its text, and positions
    // in it stand for order in time.
    const std::string log = RunUntilRead().toStdString();
    ASSERT_THAT(log, HasSubstr(kUnitReadLine));
    // xdg-shell has no way back from minimised: the panel never asks for it.
    EXPECT_THAT(log, Not(HasSubstr("set_minimized")));

    // Every toplevel (the title window, the panel) carries the desktop entry's name.
    const QString text = QString::fromStdString(log);
    const QRegularExpression appIds(QStringLiteral("set_app_id\\(\"([^\"]*)\"\\)"));
    int toplevels = 0;
    for (const QRegularExpressionMatch& match : appIds.globalMatch(text)) {
        EXPECT_EQ(match.captured(1), QStringLiteral("nb800-control-panel"));
        ++toplevels;
    }
    // Also guards the loop above, which would pass without a single match.
    EXPECT_EQ(toplevels, 2);

    // The panel's window is made only after the title window has gone, and the compositor
    // configures it: it is shown.
    const QRegularExpression panelToplevel(
        QStringLiteral("(xdg_toplevel@\\d+)\\.set_title\\(\"Vyrel NIMBO/NB800 Control Panel\"\\)"));
    const QRegularExpressionMatch panel = panelToplevel.match(text);
    ASSERT_TRUE(panel.hasMatch()) << log;
    // The first toplevel created in the log is taken as the title window's. The panel's is found
    // by its title instead, and the two must be different objects for the comparison of their
    // positions to mean anything.
    const QRegularExpressionMatch title =
        QRegularExpression(QStringLiteral("get_toplevel\\(new id (xdg_toplevel@\\d+)\\)"))
            .match(text);
    ASSERT_TRUE(title.hasMatch()) << log;
    ASSERT_NE(title.captured(1), panel.captured(1));
    // indexOf gives -1 when the text is missing, so the check for a value above 0 is what proves
    // that the window was destroyed at all.
    const qsizetype titleGone = text.indexOf(title.captured(1) + QStringLiteral(".destroy()"));
    EXPECT_GT(titleGone, 0) << log;
    EXPECT_GT(panel.capturedStart(), titleGone);
    EXPECT_TRUE(text.indexOf(panel.captured(1) + QStringLiteral(".configure(")) > 0) << log;
}

}  // namespace
