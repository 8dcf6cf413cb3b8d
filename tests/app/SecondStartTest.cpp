// The program started a second time on the same display, by the same user: it brings the
// running panel forward and ends, or takes over from a panel that died.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "tests/support/PanelFolders.h"

namespace {

constexpr int kStartPatienceMs = 30000;
constexpr char kRestoredLine[] = "NB800ControlPanel: main window restored";

class SecondStart : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folders.Made()); }

    QString Path(const char* name) const { return m_folders.Path(name); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = m_folders.Environment();
        environment.insert(QStringLiteral("NB800_REPORT_MAIN_WINDOW_RESTORED"),
                           QStringLiteral("1"));
        return environment;
    }

    // A panel started in the test's folders, its stderr kept.
    std::unique_ptr<QProcess> Start() const {
        auto panel = std::make_unique<QProcess>();
        panel->setProcessEnvironment(Environment());
        panel->setWorkingDirectory(m_folders.Root());
        panel->start(QStringLiteral(NB800_PANEL_PROGRAM), {});
        EXPECT_TRUE(panel->waitForStarted());
        return panel;
    }

    // Whether `panel` reads the unit and shows its window.
    static bool ReadsTheUnit(QProcess& panel, QByteArray& err) {
        const QDeadlineTimer deadline(kStartPatienceMs);
        while (!deadline.hasExpired() && !err.contains(kRestoredLine)) {
            if (!panel.waitForReadyRead(100) && panel.state() == QProcess::NotRunning) {
                break;
            }
            err += panel.readAllStandardError();
        }
        return err.contains(kRestoredLine);
    }

    static void KillHard(QProcess& panel) {
        panel.kill();  // SIGKILL: no handler runs, the lock stays behind as after a crash
        panel.waitForFinished();
    }

    PanelFolders m_folders;
};

TEST_F(SecondStart, BringsTheRunningPanelForwardAndEnds) {
    const auto first = Start();
    QByteArray firstErr;
    ASSERT_TRUE(ReadsTheUnit(*first, firstErr)) << firstErr.toStdString();

    const auto second = Start();
    ASSERT_TRUE(second->waitForFinished(kStartPatienceMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    const QByteArray secondErr = second->readAllStandardError();
    EXPECT_TRUE(secondErr.contains("a panel already runs on this display (process " +
                                   QByteArray::number(first->processId()) +
                                   "); it has been brought to the front"))
        << secondErr.toStdString();
    EXPECT_FALSE(secondErr.contains(kRestoredLine));
    EXPECT_EQ(first->state(), QProcess::Running);
    KillHard(*first);
}

TEST_F(SecondStart, TakesOverFromAPanelThatDied) {
    const auto first = Start();
    QByteArray firstErr;
    ASSERT_TRUE(ReadsTheUnit(*first, firstErr)) << firstErr.toStdString();
    KillHard(*first);

    const auto second = Start();
    QByteArray secondErr;
    EXPECT_TRUE(ReadsTheUnit(*second, secondErr)) << secondErr.toStdString();
    EXPECT_FALSE(secondErr.contains("already runs")) << secondErr.toStdString();
    KillHard(*second);
}

}  // namespace
