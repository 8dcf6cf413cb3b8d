// The window menu's two commands: the entries the panel offers on its surface, the dispatch by
// system command value with the low four bits ignored, the About box and the product web page
// with its address setting and its one failure message.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/CAboutDlg.h"
#include "app/NB800ControlPanelDlg.h"
#include "app/SystemMenu.h"
#include "tests/device/RecordingUnit.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TemporarySettings.h"

namespace {

const QString kAboutTitle = QStringLiteral("About Vyrel NIMBO/NB800 Control Panel");

// A refused address and a browser that fails to start must both end in this message. Tests compare
// it with the whole list shown, so a second message fails them too.
ShownMessage BrowserMessage() {
    return OkMessage("Default Browser Cannot Be Opened!", "Error");
}

// A panel window with its dialogs and the browser recorded instead of shown and started.
class SystemCommands : public testing::Test {
protected:
    // The environment has to be filled before the panel is built from it. The lambdas capture
    // this, so whatever the panel opens or shows is written into the fixture's own records.
    SystemCommands() {
        PanelEnvironment environment;
        environment.messages = &messages;
        environment.preparedLibrary = unit.Library();
        environment.pause = [](int) {};
        // done is called before this returns, so a test can check the outcome right after the
        // command. browserOpens is read on each call, which lets a test change it after the panel
        // is built.
        environment.openUrl = [this](const QUrl& address, std::function<void(bool)> done) {
            opened.push_back(address);
            done(browserOpens);
        };
        panel = std::make_unique<CNB800ControlPanelDlg>(environment);
        panel->OnInitDialog();
        // Takes the place of waiting for a user: the dialog is shown, its title noted, ok clicked
        // at once and the result handed back.
        panel->UseEntryDialogRunner([this](QDialog& dialog) {
            dialog.show();
            dialogTitles.push_back(dialog.windowTitle());
            if (const auto* version = dialog.findChild<QLabel*>(QStringLiteral("version"))) {
                versionLines.push_back(version->text());
            }
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
            return dialog.result();
        });
    }

    // The fixture has already built the panel when this runs, so the panel must look the address
    // up after its start. A failed ASSERT leaves only this function, not the test that called it.
    static void SetAddress(const QString& address) {
        SettingsStore store;
        store.WriteText(QStringLiteral("Website"), QStringLiteral("Address"), address);
        ASSERT_TRUE(store.Flush());
    }

    // Declared ahead of the panel so that settings, unit and messages exist before it and are
    // destroyed after it; its environment is given a pointer to messages.
    TemporarySettings settings;
    RecordingUnit unit;
    ScriptedMessages messages;
    std::unique_ptr<CNB800ControlPanelDlg> panel;
    bool browserOpens = true;
    std::vector<QUrl> opened;
    std::vector<QString> dialogTitles;
    std::vector<QString> versionLines;
};

TEST_F(SystemCommands, MenuOffersTheWebPageThenASeparatorThenTheAboutBox) {
    const QList<QAction*> entries = panel->SystemMenu().actions();
    // Stops the test on a wrong count, because the lines below index up to entries[4].
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0]->text(), QStringLiteral("&NIMBO/NB800 Website"));
    EXPECT_EQ(entries[0]->data().toUInt(), 0x40u);
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text(), QStringLiteral("&About NIMBO/NB800 Control Panel..."));
    EXPECT_EQ(entries[2]->data().toUInt(), 0x10u);
    // Then the panel's own: scripting, off until allowed.
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[4]->text(), QStringLiteral("Allow &Scripting"));
    EXPECT_TRUE(entries[4]->isCheckable());
    EXPECT_FALSE(entries[4]->isChecked());
}

TEST_F(SystemCommands, RightButtonOnTheSurfaceOpensTheMenu) {
    panel->show();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 200),
                            panel->mapToGlobal(QPoint(400, 200)));
    // sendEvent delivers the event before it returns, so the menu has to be open by then without
    // waiting for a choice.
    QCoreApplication::sendEvent(panel.get(), &event);
    EXPECT_TRUE(panel->SystemMenu().isVisible());
    panel->SystemMenu().close();
}

TEST_F(SystemCommands, ChosenEntriesRunTheirCommands) {
    const QList<QAction*> entries = panel->SystemMenu().actions();
    entries[2]->trigger();
    EXPECT_EQ(dialogTitles, std::vector<QString>{kAboutTitle});
    EXPECT_TRUE(opened.empty());
    entries[0]->trigger();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://www.example.com/"))});
    // Still the one title from the first trigger: the web page entry opened no dialog.
    EXPECT_EQ(dialogTitles.size(), 1u);
    EXPECT_TRUE(messages.shown.empty());
}

enum class Outcome { AboutBox, WebPage, Nothing };

struct CommandCase {
    unsigned command;
    Outcome outcome;
};
// GoogleTest finds this by argument type, so it has to stay in the namespace of CommandCase. A
// failure then names the case as 0x1f, say, and not as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "0x" << std::hex << c.command;
}

class CommandValues : public SystemCommands, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandValues, MatchWithTheLowFourBitsIgnored) {
    panel->OnSysCommand(GetParam().command);
    const Outcome outcome = GetParam().outcome;
    EXPECT_EQ(dialogTitles.size(), outcome == Outcome::AboutBox ? 1u : 0u);
    EXPECT_EQ(opened.size(), outcome == Outcome::WebPage ? 1u : 0u);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(panel->HasEnded());
}

// Dropping the low four bits turns 0x13 and 0x1F into 0x10, and 0x4F into 0x40. The higher bits
// still count: 0x110 stays 0x110 and must not pass for 0x10.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandValues,
    testing::Values(CommandCase{0x10, Outcome::AboutBox}, CommandCase{0x13, Outcome::AboutBox},
                    CommandCase{0x1F, Outcome::AboutBox}, CommandCase{0x40, Outcome::WebPage},
                    CommandCase{0x4F, Outcome::WebPage}, CommandCase{0x20, Outcome::Nothing},
                    CommandCase{0x30, Outcome::Nothing}, CommandCase{0x00, Outcome::Nothing},
                    CommandCase{0x50, Outcome::Nothing}, CommandCase{0x110, Outcome::Nothing},
                    CommandCase{0xF060, Outcome::Nothing}));

TEST_F(SystemCommands, AboutBoxShowsTheProductVersion) {
    panel->OnSysCommand(0x10);
    EXPECT_EQ(versionLines, std::vector<QString>{QStringLiteral(
                                "NIMBO/NB800 Control Panel, Version " NB800_PRODUCT_VERSION)});
}

// The address setting, and what the browser is given or the message shown instead.
struct AddressCase {
    const char* name;
    std::optional<QString> setting;
    std::optional<const char*> opened;  // nothing: the message instead
};
void PrintTo(const AddressCase& c, std::ostream* out) {
    *out << c.name;
}

class WebPageAddresses : public SystemCommands, public testing::WithParamInterface<AddressCase> {};

TEST_P(WebPageAddresses, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    if (GetParam().setting) {
        SetAddress(*GetParam().setting);
    }
    panel->OnSysCommand(0x40);
    if (GetParam().opened) {
        // Compared as QUrl, not as text: QUrl lowers the scheme when it parses, so one typed in
        // capitals equals the expected one in small letters.
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromLatin1(*GetParam().opened))});
        EXPECT_TRUE(messages.shown.empty());
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(messages.shown, std::vector<ShownMessage>{BrowserMessage()});
    }
}

// Spaces around an address are accepted, but a space inside the host is not, and an address behind
// a command word must not be picked out. The long value has 20 + 3000 = 3020 characters; the exact
// limit is not tested.
INSTANTIATE_TEST_SUITE_P(
    Settings, WebPageAddresses,
    testing::Values(
        AddressCase{"unset", std::nullopt, "https://www.example.com/"},
        AddressCase{"empty", QString(), "https://www.example.com/"},
        AddressCase{"https", QStringLiteral("https://nimbo.example.org/nb800"),
                    "https://nimbo.example.org/nb800"},
        AddressCase{"http with spaces", QStringLiteral("  http://example.net/lights  "),
                    "http://example.net/lights"},
        AddressCase{"scheme in capitals", QStringLiteral("HTTPS://example.net/"),
                    "https://example.net/"},
        AddressCase{"file", QStringLiteral("file:///etc/passwd"), std::nullopt},
        AddressCase{"script", QStringLiteral("javascript:alert(1)"), std::nullopt},
        AddressCase{"ftp", QStringLiteral("ftp://example.com/"), std::nullopt},
        AddressCase{"no scheme", QStringLiteral("www.example.com"), std::nullopt},
        AddressCase{"no host", QStringLiteral("https://"), std::nullopt},
        AddressCase{"malformed", QStringLiteral("https://exa mple.com/"), std::nullopt},
        AddressCase{"command", QStringLiteral("xdg-open https://example.com/"), std::nullopt},
        AddressCase{"too long", QStringLiteral("https://example.com/") + QString(3000, u'a'),
                    std::nullopt}),
    [](const testing::TestParamInfo<AddressCase>& testCase) {
        std::string name;
        // GoogleTest allows only letters, digits and underscores in these names and needs them
        // unique, so "http with spaces" becomes http_with_spaces.
        for (const char* c = testCase.param.name; *c != '\0'; ++c) {
            name += *c == ' ' ? '_' : *c;
        }
        return name;
    });

TEST_F(SystemCommands, FailedOpenShowsTheMessageOnceWithoutRetry) {
    // Makes the recorded browser answer false. One entry in opened shows that the default address
    // was not tried again.
    browserOpens = false;
    panel->OnSysCommand(0x40);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(messages.shown, std::vector<ShownMessage>{BrowserMessage()});
    EXPECT_FALSE(panel->HasEnded());
}

}  // namespace
