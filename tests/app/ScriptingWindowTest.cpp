// Scripting in the window: the socket opens once the unit is read and only while scripting is
// allowed; a script's change shows on the page at once; a script never runs inside a user's
// action, nor after the panel began to close; the unit's changes reach subscribed scripts.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "app/PanelScripting.h"
#include "tests/app/MainPageHarness.h"
#include "ui/CMainSliderCtrl.h"

using namespace mainpage;

namespace {

constexpr int kPatience = 5000;

// A script's end of the socket, served by the window's own event loop.
class Script {
public:
    bool Connect(const QString& path) {
        m_socket.connectToServer(path);
        return QTest::qWaitFor([&] { return m_socket.state() == QLocalSocket::ConnectedState; },
                               kPatience);
    }
    void Send(const QByteArray& line) { m_socket.write(line + '\n'); }
    // The next line the panel sends, or an empty object when none comes in time.
    QJsonObject Next(int patience = kPatience) {
        if (!QTest::qWaitFor([&] { return m_socket.canReadLine(); }, patience)) {
            return {};
        }
        return QJsonDocument::fromJson(m_socket.readLine()).object();
    }
    QJsonObject Call(const QByteArray& request) {
        Send(request);
        return Next();
    }

private:
    QLocalSocket m_socket;
};

class ScriptingWindow : public testing::Test {
protected:
    QString SocketPath() const { return m_folder.filePath(QStringLiteral("control")); }

    // The folder of a socket the user names must be closed to others.
    ScriptingWindow() {
        QFile::setPermissions(m_folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
    }

    QTemporaryDir m_folder;
};

TEST_F(ScriptingWindow, TheSocketOpensOnceTheUnitIsReadAndOnlyWhenAllowed) {
    {
        PanelHarness h;
        h.scripting = {.forThisRun = false, .socket = SocketPath()};
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
        EXPECT_FALSE(h.panel->Scripting().Listening());
        EXPECT_FALSE(QFile::exists(SocketPath()));
    }
    PanelHarness h;
    h.scripting = {.forThisRun = true, .socket = SocketPath()};
    h.unit.Attach(0);
    h.Start();
    EXPECT_FALSE(QFile::exists(SocketPath())) << "open before the unit is read";
    h.Ticks(1);
    Script script;
    ASSERT_TRUE(script.Connect(SocketPath()));
    const QJsonObject answer = script.Call(R"({"jsonrpc":"2.0","id":7,"method":"unit.describe"})");
    EXPECT_EQ(answer["id"].toInt(), 7);
    EXPECT_EQ(answer["result"]["serial"].toString(), QStringLiteral("NB800-04321"));
}

TEST_F(ScriptingWindow, TheMenuEntryAllowsAndForbidsAndIsKept) {
    PanelHarness h;
    h.scripting.socket = SocketPath();
    h.unit.Attach(0);
    h.Start();
    h.Ticks(1);
    QAction* entry = h.panel->SystemMenu().actions().last();
    ASSERT_EQ(entry->text(), QStringLiteral("Allow &Scripting"));
    EXPECT_FALSE(entry->isChecked());

    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(h.panel->Scripting().Listening());
    EXPECT_EQ(TemporarySettings::Stored("Scripting/Allowed"), 1);
    Script script;
    ASSERT_TRUE(script.Connect(SocketPath()));

    entry->trigger();
    EXPECT_FALSE(entry->isChecked());
    EXPECT_FALSE(h.panel->Scripting().Listening());
    EXPECT_FALSE(QFile::exists(SocketPath()));
    EXPECT_EQ(TemporarySettings::Stored("Scripting/Allowed"), 0);
    EXPECT_TRUE(script.Next(200).isEmpty()) << "connections close with the socket";
}

TEST_F(ScriptingWindow, AllowedInTheSettingsItOpensOnceTheUnitIsRead) {
    PanelHarness h;
    h.scripting.socket = SocketPath();
    {
        SettingsStore store;
        store.WriteNumber(QStringLiteral("Scripting"), QStringLiteral("Allowed"), 1);
        ASSERT_TRUE(store.Flush());
    }
    h.unit.Attach(0);
    h.Start();
    EXPECT_FALSE(h.panel->Scripting().Listening());
    h.Ticks(1);
    EXPECT_TRUE(h.panel->Scripting().Listening());
    EXPECT_TRUE(h.panel->SystemMenu().actions().last()->isChecked());
    h.panel.reset();
    EXPECT_FALSE(QFile::exists(SocketPath())) << "the socket file goes with the panel";
}

// A panel on its main page (column k shows channel 5 - k) with a script connected.
class ScriptingMainPage : public ScriptingWindow {
protected:
    ScriptingMainPage()
        : page({850, 740, 630, 560, 470, 385}, {.forThisRun = true, .socket = SocketPath()}) {
        EXPECT_TRUE(script.Connect(SocketPath()));
    }

    MainPageHarness page;
    Script script;
};

TEST_F(ScriptingMainPage, AScriptedChangeShowsAtOnceAsAFullDrawingWouldShowIt) {
    CNB800ControlPanelDlg& panel = *page.panel;
    panel.Dispatcher().RedrawPage();
    const QImage before = panel.Drawing().WindowSurface().Image();
    const QJsonObject answer = script.Call(
        R"({"jsonrpc":"2.0","id":1,"method":"led.set","params":{"led":"630","intensity":42.5,"name":"Red"}})");
    ASSERT_TRUE(answer.contains("result")) << QJsonDocument(answer).toJson().toStdString();
    EXPECT_EQ(page.h.unit.Count("SetIntensityLevel(0,100,200,425,400,500,600)"), 1u);
    const QImage after = panel.Drawing().WindowSurface().Image();
    EXPECT_FALSE(after == before);
    EXPECT_EQ(panel.Sliders().Slider(3)->value(), 1000 - 425);  // channel 2, 630 nm
    panel.Dispatcher().RedrawPage();
    EXPECT_TRUE(panel.Drawing().WindowSurface().Image() == after);
}

TEST_F(ScriptingMainPage, RequestsWaitWhileTheUsersActionRunsItsDialog) {
    bool answeredInsideTheDialog = true;
    page.panel->UseEntryDialogRunner([&](QDialog& dialog) {
        script.Send(
            R"({"jsonrpc":"2.0","id":1,"method":"led.set","params":{"led":2,"intensity":30}})");
        answeredInsideTheDialog = !script.Next(300).isEmpty();
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Mine"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return dialog.result();
    });
    page.Click(3, Element::Name);  // column 3 shows channel 2
    EXPECT_FALSE(answeredInsideTheDialog);
    // Answered once the click is done, after the user's name went to the unit's record.
    const QJsonObject answer = script.Next();
    EXPECT_EQ(answer["id"].toInt(), 1);
    EXPECT_EQ(answer["result"]["name"].toString(), QStringLiteral("Mine"));
    EXPECT_EQ(answer["result"]["intensity"].toDouble(), 30.0);
}

TEST_F(ScriptingMainPage, OnceThePanelClosesRequestsAreRefused) {
    page.h.messages.onShow = [&](const ShownMessage&) {
        script.Send(R"({"jsonrpc":"2.0","id":9,"method":"leds.switch","params":{"on":[1]}})");
    };
    page.h.unit.ClearCalls();
    page.Click(kExitPoint);  // the save question comes up inside the EXIT button's action
    EXPECT_EQ(script.Next()["error"].toObject()["code"].toInt(), control::kPanelClosing);
    EXPECT_EQ(page.h.unit.Count("TurnONLEDs(0,0,1,0,0,0,0)"), 0u);
}

TEST_F(ScriptingMainPage, WhatThePollFindsGoesToSubscribedScripts) {
    Script other;
    ASSERT_TRUE(other.Connect(SocketPath()));
    ASSERT_TRUE(
        script.Call(R"({"jsonrpc":"2.0","id":1,"method":"events.subscribe"})").contains("result"));
    page.h.unit.status[4] |= ChannelStatus::LedOn;
    page.h.Ticks(10);  // a status read
    const QJsonObject notice = script.Next();
    EXPECT_EQ(notice["method"].toString(), QStringLiteral("unit.changed"));
    EXPECT_EQ(notice["params"]["changed"]["leds"].toArray(), QJsonArray{4});
    EXPECT_TRUE(notice["params"]["status"]["leds"][1]["on"].toBool());  // column 1: channel 4
    EXPECT_TRUE(other.Next(200).isEmpty()) << "not subscribed";
}

}  // namespace
