// What a screen reader is told, and when: after the poll's findings, an action or a page
// change, an event for each thing that changed and for nothing else; the keyboard focus as it
// moves; and nothing at all, not even a description of the page, while nobody listens.
#include <gtest/gtest.h>

#include "model/ChannelName.h"
#include "tests/app/AccessibilityHarness.h"
#include "tests/app/MainPageHarness.h"
#include "ui/SurfaceAccessibility.h"

namespace {

using a11y::EventLog;
using mainpage::MainPageHarness;
using Names = std::vector<std::string>;

// Ticks until the poll has read the unit's status and intensities again.
void PollUntil(MainPageHarness& page, const std::function<bool()>& done) {
    for (int tick = 0; tick < 40 && !done(); ++tick) {
        page.h.Ticks(1);
    }
    ASSERT_TRUE(done());
}

// The harness's column 1 shows channel 4 (470 nm) at 50.0 %.
TEST(AccessibleEvents, AKnobTurnedAtTheUnitChangesTheReadoutsText) {
    MainPageHarness page;
    a11y::Rows(*page.panel);  // a screen reader has read the page
    EventLog log;
    page.h.unit.intensity[4] = 420;
    PollUntil(page, [&] { return page.ChannelOfColumn(1).intensity == 420; });

    const auto updates = log.Of(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].name, QStringLiteral("470 nm: intensity"));
    EXPECT_EQ(updates[0].removed, QStringLiteral("50.0%"));
    EXPECT_EQ(updates[0].inserted, QStringLiteral("42.0%"));
    EXPECT_TRUE(log.Of(QAccessible::StateChanged).empty());
    EXPECT_TRUE(log.Of(QAccessible::NameChanged).empty());
}

TEST(AccessibleEvents, AnLedSwitchedAndAnAlarmAtTheUnitChangeCheckedStates) {
    MainPageHarness page;
    a11y::Rows(*page.panel);
    EventLog log;
    page.h.unit.status[3] |= ChannelStatus::LedOn;  // column 2, 560 nm
    page.h.unit.unitStatus |= UnitStatus::Alarm;
    PollUntil(page, [&] { return (page.panel->State().m_unitStatus[0] & UnitStatus::Alarm) != 0; });
    PollUntil(page, [&] { return (page.ChannelOfColumn(2).status & ChannelStatus::LedOn) != 0; });

    const auto changes = log.Of(QAccessible::StateChanged);
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& change : changes) {
        EXPECT_TRUE(change.changed.checked) << change.name.toStdString();
    }
    EXPECT_EQ(log.NamesOf(QAccessible::StateChanged), (Names{"Alarm", "560 nm: LED"}));
    EXPECT_TRUE(a11y::Child(*page.panel, QStringLiteral("Alarm"))->state().checked);
}

TEST(AccessibleEvents, ANameReadFromTheUnitRenamesItsWholeColumn) {
    MainPageHarness page;
    a11y::Rows(*page.panel);
    EventLog log;
    SetChannelName(page.ChannelOfColumn(0), QStringLiteral("UV"));
    page.panel->Accessibility().Refresh();  // as the window does after the poll's findings

    EXPECT_EQ(
        log.NamesOf(QAccessible::NameChanged),
        (Names{"385 nm UV: name", "385 nm UV: intensity", "385 nm UV: intensity up",
               "385 nm UV: intensity down", "385 nm UV: intensity slider", "385 nm UV: LED"}));
    const auto updates = log.Of(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].inserted, QStringLiteral("UV"));
}

TEST(AccessibleEvents, AClickTellsWhatItChanged) {
    MainPageHarness page;
    a11y::Rows(*page.panel);
    EventLog log;
    QTest::mouseClick(page.panel, Qt::LeftButton, {}, mainpage::PointOf(1, mainpage::Element::Up));

    const auto updates = log.Of(QAccessible::TextUpdated);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].name, QStringLiteral("470 nm: intensity"));
    EXPECT_EQ(updates[0].inserted, QStringLiteral("50.5%"));
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(AccessibleEvents, AnActionTellsWhatItChanged) {
    MainPageHarness page;
    EventLog log;
    ASSERT_TRUE(a11y::DoAction(*page.panel, QStringLiteral("470 nm: intensity down"),
                               QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(log.NamesOf(QAccessible::TextUpdated), (Names{"470 nm: intensity"}));
}

TEST(AccessibleEvents, APageChangeReplacesTheChildren) {
    MainPageHarness page;
    QAccessibleInterface* surface = a11y::Surface(*page.panel);
    QAccessibleInterface* exitButton = a11y::Child(*page.panel, QStringLiteral("EXIT"));
    ASSERT_NE(exitButton, nullptr);
    EventLog log;
    QTest::mouseClick(page.panel, Qt::LeftButton, {}, mainpage::kAlarmsPoint);

    // Each element a screen reader had met says it is gone, then the surface that its children
    // changed.
    const Names gone = log.NamesOf(QAccessible::ObjectDestroyed);
    EXPECT_NE(std::find(gone.begin(), gone.end(), "EXIT"), gone.end());
    ASSERT_EQ(log.Of(QAccessible::ObjectReorder).size(), 1u);
    EXPECT_EQ(log.events.back().type, QAccessible::ObjectReorder);
    EXPECT_EQ(log.events.back().name, surface->text(QAccessible::Name));
    EXPECT_EQ(surface->childCount(), 13);
    EXPECT_EQ(surface->child(4)->text(QAccessible::Name), QStringLiteral("Max Temp Exceeded"));
    EXPECT_EQ(surface->indexOfChild(surface->child(12)), 12);
}

TEST(AccessibleEvents, TheFocusMovingWithTabIsAnnounced) {
    MainPageHarness page;
    a11y::Rows(*page.panel);
    EventLog log;
    QTest::keyClick(page.panel, Qt::Key_Tab);
    EXPECT_EQ(log.NamesOf(QAccessible::Focus), (Names{"385 nm: name"}));
    log.events.clear();
    QTest::keyClick(page.panel, Qt::Key_Tab);
    EXPECT_EQ(log.NamesOf(QAccessible::Focus), (Names{"385 nm: intensity"}));
    // The element left loses its focused state, the one reached gains it.
    EXPECT_EQ(log.NamesOf(QAccessible::StateChanged), (Names{"385 nm: name", "385 nm: intensity"}));
    for (const auto& change : log.Of(QAccessible::StateChanged)) {
        EXPECT_TRUE(change.changed.focused);
    }
}

TEST(AccessibleEvents, APollThatFindsNothingDescribesNothing) {
    MainPageHarness page;
    EventLog log;
    page.h.Ticks(30);  // the poll's first reads after the connection
    a11y::Rows(*page.panel);
    log.events.clear();
    const int before = page.panel->Accessibility().DescriptionsMade();
    page.h.Ticks(30);
    EXPECT_EQ(page.panel->Accessibility().DescriptionsMade(), before);
    EXPECT_TRUE(log.events.empty());
}

TEST(AccessibleEvents, NobodyListeningNothingIsDescribed) {
    MainPageHarness page;
    page.h.unit.intensity[4] = 420;
    page.h.unit.unitStatus |= UnitStatus::Alarm;
    page.h.Ticks(30);
    QTest::mouseClick(page.panel, Qt::LeftButton, {}, mainpage::PointOf(2, mainpage::Element::Up));
    QTest::keyClick(page.panel, Qt::Key_Tab);
    QTest::mouseClick(page.panel, Qt::LeftButton, {}, mainpage::kAlarmsPoint);
    EXPECT_EQ(page.panel->Accessibility().DescriptionsMade(), 0);

    // A screen reader that starts now reads the page as it is, and hears of what follows.
    EventLog log;
    EXPECT_EQ(a11y::Surface(*page.panel)->child(4)->text(QAccessible::Name),
              QStringLiteral("Max Temp Exceeded"));
    page.h.unit.unitStatus &= static_cast<uint16_t>(~UnitStatus::Alarm);
    PollUntil(page, [&] { return (page.panel->State().m_unitStatus[0] & UnitStatus::Alarm) == 0; });
    EXPECT_EQ(log.NamesOf(QAccessible::StateChanged), (Names{"Alarm"}));
}

}  // namespace
