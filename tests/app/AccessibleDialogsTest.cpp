// The windows the panel opens over its surface, for a screen reader: the refusal notice says
// its text and offers its OK area as a button, and each entry dialog names its field after the
// value it asks for, its LED and the values it takes.
#include <gtest/gtest.h>

#include <functional>

#include "model/ChannelName.h"
#include "tests/app/AccessibilityHarness.h"
#include "tests/app/MainPageHarness.h"
#include "tests/app/WideColumnPoints.h"
#include "ui/CError.h"

namespace {

using mainpage::MainPageHarness;

// Checks two kinds of window as a screen reader would meet them. The notice is queried directly:
// its kind is set, then its role, name and single child are read and the child is pressed. The
// entry dialogs are reached by clicks on the panel, and the field names are read from
// openedFields, which the harness fills as dialogs open. An expected field name joins the
// quantity, the LED's wavelength and name, and the range or unit where there is one.
struct NoticeCase {
    PopupKind kind;
    const char* text;
};

class AccessibleNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(AccessibleNotice, SaysItsTextAndClosesByItsOkButton) {
    MainPageHarness page;
    CError* popup = page.panel->ErrorPopup();
    popup->SetKind(static_cast<uint8_t>(GetParam().kind));
    popup->show();
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(popup);
    EXPECT_EQ(notice->role(), QAccessible::AlertMessage);
    EXPECT_EQ(notice->text(QAccessible::Name), QString::fromLatin1(GetParam().text));
    ASSERT_EQ(notice->childCount(), 1);
    QAccessibleInterface* ok = notice->child(0);
    EXPECT_EQ(ok->role(), QAccessible::PushButton);
    EXPECT_EQ(ok->text(QAccessible::Name), QStringLiteral("OK"));
    // The links must agree in both directions, since a screen reader walks up from a child as well
    // as down to it.
    EXPECT_EQ(ok->parent(), notice);
    EXPECT_EQ(notice->indexOfChild(ok), 0);
    // Accessible rectangles are in screen coordinates, so the OK area's corner at (137, 145) in
    // the popup is mapped before comparing.
    EXPECT_EQ(ok->rect(), QRect(popup->mapToGlobal(QPoint(137, 145)), QSize(131, 43)));
    ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // No events are processed in between, so the press has to close the popup before doAction
    // returns.
    EXPECT_FALSE(popup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AccessibleNotice,
    testing::Values(NoticeCase{PopupKind::AlarmActive,
                               "AlarmActive on LED, Proceed to maintenance screen"},
                    NoticeCase{PopupKind::LightGuideNotInserted, "Light Guide not inserted"}));

TEST(AccessibleNoticeText, ANewTextIsAnnounced) {
    MainPageHarness page;
    CError* popup = page.panel->ErrorPopup();
    popup->SetKind(static_cast<uint8_t>(PopupKind::AlarmActive));
    // Created after the first SetKind, so the log holds only the change of text and not the
    // initial one.
    a11y::EventLog log;
    popup->SetKind(static_cast<uint8_t>(PopupKind::LightGuideNotInserted));
    EXPECT_EQ(log.NamesOf(QAccessible::NameChanged),
              (std::vector<std::string>{"Light Guide not inserted"}));
}

// A click that opens an entry dialog, and the accessible name of the dialog's field.
struct FieldCase {
    const char* name;
    std::function<void(MainPageHarness&)> prepare;
    QPoint click;
    const char* field;
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryDialogField : public testing::TestWithParam<FieldCase> {};

TEST_P(EntryDialogField, IsNamedAfterItsValueItsLedAndItsRange) {
    MainPageHarness page;
    // Named before the dialog opens, so that its field reads "470 nm Blue" and not just the
    // wavelength.
    SetChannelName(page.ChannelOfColumn(1), QStringLiteral("Blue"));
    if (GetParam().prepare) {
        GetParam().prepare(page);
    }
    page.Click(GetParam().click);
    // Stops the test here if no dialog opened, because the next line reads the first entry.
    ASSERT_EQ(page.openedFields.size(), 1u);
    EXPECT_EQ(page.openedFields[0].accessibleName, QString::fromUtf8(GetParam().field));
}

void OpenTriggerOnColumn1(MainPageHarness& page) {
    page.Click(mainpage::kTriggerPoint);
    // Moves the page to column 1, which is why the cases using this pass 1 as the last argument of
    // PanelPoint.
    page.Click(widepages::HeaderPoint(1, 0));
}
void OpenGroupingOnColumn1(MainPageHarness& page) {
    page.Click(mainpage::kGroupingPoint);
    page.Click(widepages::HeaderPoint(1, 0));
}

// The intensity's name gives 0 apart from 5.0 to 100.0, as the values between are not offered; the
// time-out's name gives a unit and no range.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EntryDialogField,
    testing::Values(
        FieldCase{"Name", {}, mainpage::PointOf(1, mainpage::Element::Name), "Name of 470 nm Blue"},
        FieldCase{"Intensity",
                  {},
                  mainpage::PointOf(1, mainpage::Element::Intensity),
                  "Intensity of 470 nm Blue, 0 or 5.0 to 100.0"},
        FieldCase{"TtlTimeout", OpenTriggerOnColumn1,
                  widepages::PanelPoint(widepages::Control::FirstBox, 1),
                  "TTL time-out of 470 nm Blue, minutes"},
        FieldCase{"TriggerSequence", OpenTriggerOnColumn1,
                  widepages::PanelPoint(widepages::Control::SecondBox, 1),
                  "Trigger sequence of 470 nm Blue, 0 to 6"},
        FieldCase{"Group", OpenGroupingOnColumn1,
                  widepages::PanelPoint(widepages::Control::FirstBox, 1),
                  "Group of 470 nm Blue, 0 to 4"}),
    [](const testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

}  // namespace
