// A tour of the real program through a real window: NB800ControlPanel on a virtual desktop
// (Xvfb with a window manager), against the simulated unit, worked only through X input
// events. After each step the simulated unit's state is read back with nb800-sim, and the
// panel window's picture is compared with a reviewed reference (tests/tour/reference; see
// ReferencePictures.h for the tolerance and for making new references).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <iostream>
#include <optional>

#include "tests/tour/DesktopInput.h"
#include "tests/tour/PanelPoints.h"
#include "tests/tour/PanelProgram.h"
#include "tests/tour/ReferencePictures.h"
#include "tests/tour/VirtualDesktop.h"
#include "tests/tour/Waiting.h"
#include "tests/tour/WindowPicture.h"

namespace tour {
namespace {

namespace at = points;

constexpr int kPatience = 15000;  // ms; only a broken panel takes this long
constexpr bool kComparePictures = NB800_TOUR_EMBEDDED_FONT != 0;

// Window titles, as patterns.
const QString kPanelTitle = QStringLiteral("^Vyrel NIMBO/NB800 Control Panel$");
// The popup and the window menu carry no title of their own; they are known by the instance
// name of the program's windows, its desktop entry's name.
const QString kProgramClass = QStringLiteral("^nb800-control-panel$");
const QString kNumberEntry = QStringLiteral("^Entry$");
const QString kAboutBox = QStringLiteral("^About Vyrel NIMBO/NB800 Control Panel$");
const QString kErrorBox = QStringLiteral("^Error$");
const QString kSaveQuestion = QStringLiteral("^Save Settings\\?$");

// The scenario's channels (unit order) and the columns that show them, by wavelength.
constexpr int kUv = 0;     // 385 nm, column 0
constexpr int kBlue = 1;   // 470 nm, column 2
constexpr int kGreen = 2;  // 550 nm, column 3
constexpr int kNir = 5;    // 740 nm, column 5, over temperature

QJsonObject Channel(const QJsonObject& unit, int channel) {
    return unit[QStringLiteral("channels")][channel].toObject();
}
int Intensity(const QJsonObject& unit, int channel) {
    return Channel(unit, channel)[QStringLiteral("intensity")].toInt(-1);
}
bool LedOn(const QJsonObject& unit, int channel) {
    return Channel(unit, channel)[QStringLiteral("on")].toBool();
}
int Entry(const QJsonObject& unit, const char* table, int channel) {
    return unit[QLatin1String(table)][channel].toInt(-1);
}
QJsonArray Groups(const QJsonObject& unit) {
    return unit[QStringLiteral("groups")].toArray();
}
QJsonArray GroupRows(std::initializer_list<std::initializer_list<int>> rows) {
    QJsonArray groups;
    for (const auto& row : rows) {
        QJsonArray members;
        for (int channel : row) {
            members.append(channel);
        }
        groups.append(members);
    }
    return groups;
}

class Tour : public testing::Test {
protected:
    void SetUp() override {
        if (!kComparePictures) {
            std::cout << "Built without the embedded typeface: the window's pictures are not "
                         "compared.\n";
        }
        const QString problem = m_desktop.Start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        m_input.emplace(m_desktop.Environment());
        m_panel.emplace(m_desktop.Environment());
        ASSERT_TRUE(m_panel->UseScenario(QStringLiteral(NB800_TOUR_SCENARIO)));
        // The web page command must never reach a browser: an address that is no http(s)
        // address gets the panel's error box instead.
        ASSERT_TRUE(m_panel->UseSettings("[Website]\nAddress=ftp://example.invalid/nb800\n"));
        const QString started = m_panel->Start();
        ASSERT_TRUE(started.isEmpty()) << started.toStdString();
        const std::optional<WindowId> window = DesktopInput::WaitForWindow(
            [&] { return m_input->VisibleWindow(kPanelTitle); }, kPatience);
        ASSERT_TRUE(window) << "the panel window never showed";
        m_window = *window;
        // The line that scripts/bench times the start-up by.
        EXPECT_TRUE(WaitUntil(
            [&] {
                return m_panel->Errors().contains(
                    QStringLiteral("NB800ControlPanel: main window restored\n"));
            },
            kPatience));
        ASSERT_TRUE(m_input->ParkPointer()) << m_input->LastError().toStdString();
    }

    // Whether the tour cannot go on: a fatal failure, or the panel gone before its EXIT. The
    // steps after that return at once instead of waiting out their time.
    bool Stopped() {
        if (!m_stopped && !m_exiting && !m_panel->Running()) {
            m_stopped = true;
            ADD_FAILURE() << "the panel ended during the tour: " << m_panel->Errors().toStdString();
        }
        return m_stopped || HasFatalFailure();
    }

    // A click on the panel window, then the pointer out of the way of every hover look.
    void Click(QPoint point, int button = 1) {
        if (Stopped()) {
            return;
        }
        EXPECT_TRUE(m_input->Click(m_window, point.x(), point.y(), button))
            << m_input->LastError().toStdString();
        EXPECT_TRUE(m_input->ParkPointer()) << m_input->LastError().toStdString();
    }

    // The panel window shows the step's reference picture.
    void ExpectPicture(const QString& step) { ExpectPictureOf(m_window, step); }
    void ExpectPictureOf(const WindowId& window, const QString& step) {
        if (Stopped() || !kComparePictures) {
            return;
        }
        const QString problem = m_references.Check(
            step, [&] { return CaptureWindow(m_desktop.Environment(), window); }, kPatience);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    // The simulated unit comes to hold `condition`.
    bool UnitHolds(const std::function<bool(const QJsonObject&)>& condition) {
        bool held = false;
        WaitUntil(
            [&] {
                if (Stopped()) {
                    return true;
                }
                const QJsonObject unit = m_panel->Unit();
                held = !unit.isEmpty() && condition(unit);
                return held;
            },
            kPatience);
        return held || Stopped();  // a stopped tour has said why already
    }

    // A window with that title shows; its id and size.
    struct Shown {
        WindowId id;
        QSize size;
    };
    std::optional<Shown> WaitForWindow(const QString& title) {
        return WaitForWindowFound([&] { return m_input->VisibleWindow(title); });
    }
    bool WaitUntilGone(const QString& title) {
        return DesktopInput::WaitUntilGone([&] { return m_input->VisibleWindow(title); },
                                           kPatience);
    }
    // The program's window without a title (the popup, the menu).
    std::optional<WindowId> Untitled() {
        return m_input->OtherVisibleWindow(kProgramClass, m_window);
    }
    std::optional<Shown> WaitForWindowFound(const std::function<std::optional<WindowId>()>& find) {
        if (Stopped()) {
            return std::nullopt;
        }
        const std::optional<WindowId> window = DesktopInput::WaitForWindow(find, kPatience);
        if (!window) {
            return std::nullopt;
        }
        const std::optional<QSize> size = m_input->Size(*window);
        if (!size) {
            return std::nullopt;
        }
        return Shown{*window, *size};
    }

    // The entry dialog the click at `point` opens: a click into its field, the old text
    // selected and the new one typed, then OK.
    void Enter(QPoint point, const QString& title, const QString& text) {
        Click(point);
        const std::optional<Shown> dialog = WaitForWindow(title);
        ASSERT_TRUE(dialog) << "no dialog " << title.toStdString();
        // The field stands right of the prompt, OK in the bottom right corner.
        const int width = dialog->size.width();
        const int height = dialog->size.height();
        ASSERT_TRUE(m_input->Click(dialog->id, width - 60, 21))
            << m_input->LastError().toStdString();
        ASSERT_TRUE(m_input->Keys(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(m_input->Type(text));
        ASSERT_TRUE(m_input->Click(dialog->id, width - 45, height - 24));
        EXPECT_TRUE(WaitUntilGone(title)) << title.toStdString();
        EXPECT_TRUE(m_input->ParkPointer());
    }

    // A message box closed by the button whose middle is `fromBottomRight` away from the
    // box's bottom right corner.
    void Answer(const QString& title, QPoint fromBottomRight) {
        const std::optional<Shown> box = WaitForWindow(title);
        ASSERT_TRUE(box) << "no message box " << title.toStdString();
        ASSERT_TRUE(m_input->Click(box->id, box->size.width() - fromBottomRight.x(),
                                   box->size.height() - fromBottomRight.y()))
            << m_input->LastError().toStdString();
        EXPECT_TRUE(WaitUntilGone(title)) << title.toStdString();
        EXPECT_TRUE(m_input->ParkPointer());
    }

    // Right click on the panel, then a click on an entry of its menu (0 the web page, 1 the
    // About box; a separator between them, then another and Allow Scripting, the About box in
    // the middle).
    void ChooseFromWindowMenu(int entry) {
        Click(at::kEmptyBar, 3);
        const std::optional<Shown> menu = WaitForWindowFound([&] { return Untitled(); });
        ASSERT_TRUE(menu) << "no window menu";
        const int y = entry == 0 ? menu->size.height() / 6 : menu->size.height() / 2;
        ASSERT_TRUE(m_input->Click(menu->id, menu->size.width() / 2, y));
        EXPECT_TRUE(m_input->ParkPointer());
    }

    // The switch of `column` refused with the popup: its picture, then its OK area.
    void RefusedSwitch(int column, const QString& step) {
        Click(at::OnOffSwitch(column));
        const std::optional<Shown> popup = WaitForWindowFound([&] { return Untitled(); });
        ASSERT_TRUE(popup) << "no popup";
        EXPECT_EQ(popup->size, QSize(403, 203));
        ExpectPictureOf(popup->id, step);
        ASSERT_TRUE(m_input->Click(popup->id, at::kPopupOk.x(), at::kPopupOk.y()));
        EXPECT_TRUE(DesktopInput::WaitUntilGone([&] { return Untitled(); }, kPatience))
            << "the popup stays";
        EXPECT_TRUE(m_input->ParkPointer());
    }

    // EXIT, the save question answered, and the program's end.
    void Exit(QPoint answerFromBottomRight) {
        if (Stopped()) {
            return;
        }
        Click(at::kExit);
        m_exiting = true;
        Answer(kSaveQuestion, answerFromBottomRight);
        const std::optional<int> exitCode = m_panel->WaitForExit(kPatience);
        ASSERT_TRUE(exitCode) << "the panel did not end";
        EXPECT_EQ(*exitCode, 0) << m_panel->Errors().toStdString();
    }

    VirtualDesktop m_desktop;
    std::optional<DesktopInput> m_input;
    std::optional<PanelProgram> m_panel;
    WindowId m_window;
    bool m_exiting = false;
    bool m_stopped = false;
    ReferencePictures m_references{QStringLiteral(NB800_TOUR_REFERENCES),
                                   QStringLiteral(NB800_TOUR_FAILURES)};
};

// The message boxes' buttons, from the box's bottom right corner.
constexpr QPoint kOnlyButton{45, 24};
constexpr QPoint kNoButton{46, 24};
constexpr QPoint kYesButton{144, 24};

TEST_F(Tour, MainPageEntriesPopupsAndWindowMenuThenExitWithoutSaving) {
    ExpectPicture(QStringLiteral("main"));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) {
        return Intensity(unit, kUv) == 500 && Intensity(unit, kBlue) == 350 && !LedOn(unit, kBlue);
    }));

    // An LED switched on, then one step up.
    Click(at::OnOffSwitch(2));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return LedOn(unit, kBlue); }));
    ExpectPicture(QStringLiteral("main-led-on"));
    Click(at::UpArrow(2));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return Intensity(unit, kBlue) == 355; }));
    ExpectPicture(QStringLiteral("main-up-arrow"));

    // The intensity typed: 42.5 % is 425 tenths, sent and stored by wavelength.
    Enter(at::IntensityField(0), kNumberEntry, QStringLiteral("42.5"));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return Intensity(unit, kUv) == 425; }));
    EXPECT_EQ(m_panel->Setting(QStringLiteral("Intensities/Intensity385")), QStringLiteral("425"));
    ExpectPicture(QStringLiteral("main-intensity-entry"));

    // The violet LED's name typed (column 1, 435 nm): the dialog's title shows the module's
    // wavelength range, and the name is stored by wavelength.
    Enter(at::NameField(1), QStringLiteral("^WaveLength Range: 425-445nm$"),
          QStringLiteral("Indigo"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            return m_panel->Setting(QStringLiteral("Names/Name435")) == QStringLiteral("Indigo");
        },
        kPatience));
    ExpectPicture(QStringLiteral("main-name-entry"));

    // A switch refused for the LED's alarm: the popup, closed by its OK area; the LED stays
    // off, and the repainted page shows the column without its name and intensity.
    RefusedSwitch(5, QStringLiteral("popup-alarm"));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return !LedOn(unit, kNir); }));
    ExpectPicture(QStringLiteral("main-after-alarm-popup"));

    // The light guide pulled: the unit switches its LED off, the top bar follows, and a
    // switch is refused.
    ASSERT_TRUE(m_panel->Sim({QStringLiteral("lightguide"), QStringLiteral("out")}).Succeeded());
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return !LedOn(unit, kBlue); }));
    ExpectPicture(QStringLiteral("main-light-guide-out"));
    RefusedSwitch(3, QStringLiteral("popup-light-guide"));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return !LedOn(unit, kGreen); }));
    ASSERT_TRUE(m_panel->Sim({QStringLiteral("lightguide"), QStringLiteral("in")}).Succeeded());

    // The window menu: the About box, closed with OK; the web page, whose address is no web
    // address here, gives the error box.
    ChooseFromWindowMenu(1);
    Answer(kAboutBox, kOnlyButton);
    ChooseFromWindowMenu(0);
    Answer(kErrorBox, kOnlyButton);
    EXPECT_TRUE(m_panel->Running());

    // EXIT answered No: nothing saved in the unit.
    Exit(kNoButton);
    EXPECT_FALSE(m_panel->SavedUnitSettings());
}

TEST_F(Tour, EveryTriggerAndGroupingVariantAlarmsAndMaintenanceThenExitSaving) {
    ExpectPicture(QStringLiteral("main"));

    // The trigger page, every column opened in turn; the blue LED's values edited.
    constexpr int kEdited = 2;  // the column of the blue LED
    Click(at::kTrigger);
    ExpectPicture(QStringLiteral("trigger-0"));
    for (int column = 1; column < 6; ++column) {
        Click(at::Header(column - 1, column));
        if (column == kEdited) {
            Enter(at::FirstRowValue(column), kNumberEntry, QStringLiteral("15"));
            EXPECT_TRUE(UnitHolds(
                [](const QJsonObject& unit) { return Entry(unit, "ttlTimeouts", kBlue) == 15; }));
            Click(at::FirstRowUp(column));
            EXPECT_TRUE(UnitHolds(
                [](const QJsonObject& unit) { return Entry(unit, "ttlTimeouts", kBlue) == 16; }));
            Enter(at::SequenceValue(column), kNumberEntry, QStringLiteral("3"));
            EXPECT_TRUE(UnitHolds(
                [](const QJsonObject& unit) { return Entry(unit, "ttlSequence", kBlue) == 3; }));
            Click(at::SequenceDown(column));
            EXPECT_TRUE(UnitHolds(
                [](const QJsonObject& unit) { return Entry(unit, "ttlSequence", kBlue) == 2; }));
        }
        ExpectPicture(QStringLiteral("trigger-%1").arg(column));
    }

    // The grouping page from the last trigger variant, then every column from the first; the
    // green LED's group typed and stepped, and grouping switched on (which the unit gets only
    // from the closing panel).
    constexpr int kGrouped = 3;  // the column of the green LED
    Click(at::kOtherWideFamily);
    ExpectPicture(QStringLiteral("grouping-5"));
    for (int column = 0; column < 5; ++column) {
        Click(at::Header(column == 0 ? 5 : column - 1, column));
        if (column == kGrouped) {
            Enter(at::FirstRowValue(column), kNumberEntry, QStringLiteral("2"));
            EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) {
                return Groups(unit) == GroupRows({{}, {kGreen + 1}, {}, {}});
            }));
            Click(at::FirstRowUp(column));
            EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) {
                return Groups(unit) == GroupRows({{}, {}, {kGreen + 1}, {}});
            }));
            Click(at::kGroupingSwitch);
        }
        ExpectPicture(QStringLiteral("grouping-%1").arg(column));
    }
    EXPECT_TRUE(UnitHolds(
        [](const QJsonObject& unit) { return !unit[QStringLiteral("grouping")].toBool(); }));

    // Back to the trigger page of the same column, without reading the unit: as before.
    Click(at::kOtherWideFamily);
    ExpectPicture(QStringLiteral("trigger-4"));
    Click(at::kReturn);
    ExpectPicture(QStringLiteral("main"));

    Click(at::kAlarms);
    ExpectPicture(QStringLiteral("alarms"));
    Click(at::kReturn);
    ExpectPicture(QStringLiteral("main"));
    Click(at::kMaintenance);
    ExpectPicture(QStringLiteral("maintenance"));
    Click(at::kReturn);
    ExpectPicture(QStringLiteral("main"));

    // EXIT answered Yes: grouping handed back, and the unit saves what the tour set.
    Exit(kYesButton);
    const std::optional<QJsonObject> saved = m_panel->SavedUnitSettings();
    ASSERT_TRUE(saved) << "the unit saved nothing";
    EXPECT_TRUE((*saved)[QStringLiteral("grouping")].toBool());
    EXPECT_EQ(Entry(*saved, "ttlTimeouts", kBlue), 16);
    EXPECT_EQ(Entry(*saved, "ttlSequence", kBlue), 2);
    EXPECT_EQ(Groups(*saved), GroupRows({{}, {}, {kGreen + 1}, {}}));
}

// The panel worked by keyboard alone, the pointer parked in a corner throughout. The focus
// order of the main page: column k's name, readout, up, down and switch are stops 5k to 5k + 4,
// then EXIT, GROUPING, TTL/Trigger, MAINTENANCE and ALARMS (30 to 34).
TEST_F(Tour, KeyboardAloneSwitchesSetsVisitsEveryPageAndAnswers) {
    ASSERT_TRUE(m_input->Activate(m_window)) << m_input->LastError().toStdString();
    auto press = [&](const QString& key, int times = 1) {
        if (!Stopped()) {
            EXPECT_TRUE(m_input->Repeat(key, times)) << m_input->LastError().toStdString();
        }
    };
    auto shot = [&] { return CaptureWindow(m_desktop.Environment(), m_window); };
    auto shows = [&](const QImage& picture) {
        return WaitUntil([&] { return Stopped() || shot() == picture; }, kPatience);
    };
    // The window's picture once the last key's repaint has reached the server: the same twice
    // in a row, a tenth of a second apart.
    auto settled = [&] {
        QImage last = shot();
        WaitUntil(
            [&] {
                QThread::msleep(100);
                const QImage now = shot();
                const bool same = now == last;
                last = now;
                return Stopped() || same;
            },
            kPatience);
        return last;
    };
    auto leaves = [&](const QImage& picture) {
        return WaitUntil([&] { return Stopped() || (!shot().isNull() && shot() != picture); },
                         kPatience);
    };

    // Every LED switched on, column by column, but the one in alarm: its switch is refused
    // with the popup, answered by Return.
    for (int column = 0; column < 5; ++column) {
        press(QStringLiteral("Tab"), 5);
        press(QStringLiteral("space"));
    }
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) {
        for (int channel = 0; channel < 5; ++channel) {
            if (!LedOn(unit, channel)) {
                return false;
            }
        }
        return true;
    }));
    press(QStringLiteral("Tab"), 5);
    press(QStringLiteral("space"));
    ASSERT_TRUE(WaitForWindowFound([&] { return Untitled(); })) << "no popup";
    press(QStringLiteral("Return"));
    EXPECT_TRUE(DesktopInput::WaitUntilGone([&] { return Untitled(); }, kPatience))
        << "the popup stays";
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return !LedOn(unit, kNir); }));

    // The blue LED (column 2) by arrows: its switch is 15 stops back.
    press(QStringLiteral("shift+Tab"), 15);
    press(QStringLiteral("Up"));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return Intensity(unit, kBlue) == 355; }));
    press(QStringLiteral("Prior"));  // Page Up: 5 %
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return Intensity(unit, kBlue) == 405; }));
    // ...and typed: a digit on its readout opens the entry with that digit as the value's
    // first character, and the rest of the value follows it.
    press(QStringLiteral("shift+Tab"), 3);
    press(QStringLiteral("4"));
    ASSERT_TRUE(WaitForWindow(kNumberEntry)) << "no entry dialog";
    EXPECT_TRUE(m_input->Type(QStringLiteral("2.5")));
    press(QStringLiteral("Return"));
    EXPECT_TRUE(WaitUntilGone(kNumberEntry));
    EXPECT_TRUE(UnitHolds([](const QJsonObject& unit) { return Intensity(unit, kBlue) == 425; }));

    // Every page opened from the bottom bar and left by its RETURN: back on the main page, the
    // focus is on the button that opened the page, so the window looks as before.
    press(QStringLiteral("Tab"), 21);  // TTL/Trigger
    struct Visit {
        int tabsToButton;  // from the button before, on the main page
        int tabsToReturn;  // on the page opened, from its first stop
    };
    // TTL/Trigger; MAINTENANCE and ALARMS (RETURN is their only stop); GROUPING (RETURN is the
    // first of the bottom bar, four stops back from the headers).
    const Visit visits[] = {{0, -4}, {1, 0}, {1, 0}, {-3, -4}};
    for (const Visit& visit : visits) {
        if (visit.tabsToButton >= 0) {
            press(QStringLiteral("Tab"), visit.tabsToButton);
        } else {
            press(QStringLiteral("shift+Tab"), -visit.tabsToButton);
        }
        const QImage main = settled();
        ASSERT_FALSE(main.isNull());
        press(QStringLiteral("Return"));
        EXPECT_TRUE(leaves(main)) << "no page opened";
        if (visit.tabsToReturn < 0) {
            press(QStringLiteral("shift+Tab"), -visit.tabsToReturn);
        } else {
            press(QStringLiteral("Tab"));
        }
        press(QStringLiteral("Return"));
        // The first return draws the whole page, the alarmed column's name and readout again,
        // which the refused switch had left out (see main-after-alarm-popup); from then on the
        // page comes back exactly as it was left.
        if (&visit == visits) {
            EXPECT_TRUE(leaves(main)) << "not back on the main page";
        } else {
            EXPECT_TRUE(shows(main)) << "not back on the main page as it was";
        }
    }

    // Escape closes; the save question's Escape is No.
    m_exiting = true;
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(WaitForWindow(kSaveQuestion)) << "no save question";
    press(QStringLiteral("Escape"));
    const std::optional<int> exitCode = m_panel->WaitForExit(kPatience);
    ASSERT_TRUE(exitCode) << "the panel did not end";
    EXPECT_EQ(*exitCode, 0) << m_panel->Errors().toStdString();
    EXPECT_FALSE(m_panel->SavedUnitSettings());
}

}  // namespace
}  // namespace tour
