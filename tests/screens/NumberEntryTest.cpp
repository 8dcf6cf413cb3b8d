/*
 * Drives the number entry dialog as a user would, by setting its mode and value, showing it,
 * typing and pressing a button or key, and then reads back what it stored. A scripted message seam
 * takes the place of real message boxes, so refused entries can be checked without anything
 * blocking. The tests keep two outcomes apart: the dialog result tells how it was closed, while
 * ValueStored tells whether a new value was taken. An entry can be accepted and still leave the
 * old value in place. Mode and values are set before the dialog is shown, since the field displays
 * them from then on.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "screens/NumberEntry.h"
#include "tests/support/ScriptedMessages.h"

namespace {

const QString kLengthMessage = QStringLiteral("Invalid length of entry!");
const QString kCharacterMessage =
    QStringLiteral("Invalid character in entry, please use only 0 to 9 and decimal point.");

class NumberEntryDialog : public testing::Test {
protected:
    // Opens the dialog as the panel does, types `text` over the shown value and presses
    // `button` ("ok" or "cancel").
    int Enter(const QString& text, const char* button = "ok") {
        // The dialog is shown without its own event loop, so the click is handled before
        // mouseClick returns and the result can be read at once. The text is set after show so
        // that it replaces the displayed value.
        dialog.show();
        dialog.Edit()->setText(text);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
        return dialog.result();
    }

    // Must stay declared before the dialog, which is constructed with it; members are initialised
    // in order of declaration and destroyed in reverse.
    ScriptedMessages messages;
    NumberEntry dialog{messages};
};

// Both values are filled with different numbers, so the displayed text proves which one the mode
// selects. The second dialog keeps its default mode, which is the whole number.
TEST_F(NumberEntryDialog, ShowsTheValueOfItsMode) {
    dialog.m_decimalMode = 1;
    dialog.m_decimalValue = 47.5f;
    dialog.m_value = 99;
    dialog.show();
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("47.5"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Entry"));

    NumberEntry whole(messages);
    whole.m_value = 12;
    whole.m_decimalValue = 3.0f;
    whole.show();
    EXPECT_EQ(whole.Edit()->text(), QStringLiteral("12"));
}

// 65535 is the largest value the field takes.
TEST_F(NumberEntryDialog, ConfirmedWholeNumberLeavesTheDecimalValueAlone) {
    dialog.m_value = 7;
    dialog.m_decimalValue = 3.0f;
    EXPECT_EQ(Enter(QStringLiteral("65535")), QDialog::Accepted);
    EXPECT_EQ(dialog.m_value, 65535);
    EXPECT_EQ(dialog.m_decimalValue, 3.0f);
    EXPECT_TRUE(dialog.ValueStored());
    EXPECT_TRUE(messages.shown.empty());
}

// The dialog closes as accepted and shows no message, so ValueStored is the only sign here that
// the number was not taken. Each text gets a new dialog, so no state carries over from the one
// before.
TEST_F(NumberEntryDialog, WholeNumberAbove65535ChangesNothing) {
    for (const char* text : {"70000", "65536", "65540", "9999999999999999999"}) {
        NumberEntry entry(messages);
        entry.m_value = 30;
        entry.show();
        entry.Edit()->setText(QString::fromLatin1(text));
        QTest::mouseClick(entry.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        EXPECT_EQ(entry.result(), QDialog::Accepted) << text;
        EXPECT_EQ(entry.m_value, 30) << text;
        EXPECT_FALSE(entry.ValueStored()) << text;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// Empty text passes the check and converts to 0, so confirming a cleared field overwrites the old
// value instead of keeping it.
TEST_F(NumberEntryDialog, EmptyWholeNumberIsConfirmedAsZero) {
    dialog.m_value = 7;
    EXPECT_EQ(Enter(QString()), QDialog::Accepted);
    EXPECT_EQ(dialog.m_value, 0);
}

// The stored value is 12.75 because the conversion adds 0.05 to the typed 12.7.
TEST_F(NumberEntryDialog, ConfirmedDecimalLeavesTheWholeValueAlone) {
    dialog.m_decimalMode = 1;
    dialog.m_decimalValue = 47.5f;
    dialog.m_value = 9;
    EXPECT_EQ(Enter(QStringLiteral("12.7")), QDialog::Accepted);
    EXPECT_EQ(dialog.m_decimalValue, 12.75f);
    EXPECT_EQ(dialog.m_value, 9);
}

TEST_F(NumberEntryDialog, CancelAfterTypingKeepsTheValue) {
    dialog.m_decimalMode = 1;
    dialog.m_decimalValue = 47.5f;
    EXPECT_EQ(Enter(QStringLiteral("12.7"), "cancel"), QDialog::Rejected);
    EXPECT_EQ(dialog.m_decimalValue, 47.5f);
    EXPECT_FALSE(dialog.ValueStored());
}

// One refused text with the message it causes and the state it leaves. The two kinds of refusal
// differ both in the result and in whether the message comes before or after the dialog closes.
struct RefusedCase {
    int decimalMode;
    QString text;
    QString message;
    int result;  // how the dialog counts as closed
    bool dialogOpenDuringMessage;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << (c.decimalMode ? "decimal \"" : "whole \"") << c.text.toStdString() << '"';
}

class RefusedEntry : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedEntry, ShowsTheErrorAndKeepsTheValue) {
    const RefusedCase& refused = GetParam();
    ScriptedMessages messages;
    NumberEntry dialog(messages);
    dialog.m_decimalMode = refused.decimalMode;
    dialog.m_decimalValue = 47.5f;
    dialog.m_value = 321;
    bool openDuringMessage = false;
    // The hook runs inside the message call, the only moment at which the order of message and
    // closing can be observed.
    messages.onShow = [&](const ShownMessage&) { openDuringMessage = dialog.isVisible(); };
    dialog.show();
    dialog.Edit()->setText(refused.text);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);

    // Stops the test before shown[0] is read from an empty list. It also proves that the hook ran,
    // so a false openDuringMessage means a hidden dialog and not a missing message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, refused.message);
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(openDuringMessage, refused.dialogOpenDuringMessage);
    EXPECT_FALSE(dialog.isVisible());
    // A text that is too long counts as accepted although nothing was stored, so a caller must not
    // take the result alone as proof of a new value.
    EXPECT_EQ(dialog.result(), refused.result);
    EXPECT_EQ(dialog.m_decimalValue, 47.5f);
    EXPECT_EQ(dialog.m_value, 321);
    EXPECT_FALSE(dialog.ValueStored());
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, RefusedEntry,
    testing::Values(
        // too long: the message is shown over the open dialog, which then closes as confirmed
        RefusedCase{0, QString(20, u'1'), kLengthMessage, QDialog::Accepted, true},
        RefusedCase{1, QString(20, u'1'), kLengthMessage, QDialog::Accepted, true},
        // an invalid character closes the dialog as cancelled before the message appears
        RefusedCase{0, QStringLiteral("-5"), kCharacterMessage, QDialog::Rejected, false},
        RefusedCase{1, QStringLiteral("-5"), kCharacterMessage, QDialog::Rejected, false},
        RefusedCase{0, QStringLiteral(" 5"), kCharacterMessage, QDialog::Rejected, false},
        RefusedCase{1, QStringLiteral(" 5"), kCharacterMessage, QDialog::Rejected, false}));

// One character fewer than the refused length. The number then fails on its size, which is
// reported through TooLarge and without a message.
TEST_F(NumberEntryDialog, NineteenDigitsPassTheLengthTest) {
    dialog.m_value = 7;
    EXPECT_EQ(Enter(QString(19, u'9')), QDialog::Accepted);
    EXPECT_TRUE(dialog.TooLarge());  // past the length test, too large for the field
    EXPECT_EQ(dialog.m_value, 7);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(NumberEntryDialog, EnterConfirmsAndEscapeCancelsInAModalRun) {
    dialog.m_decimalMode = 1;
    dialog.m_decimalValue = 10.0f;
    // exec blocks until the dialog closes, so the input has to be queued first. The zero timer
    // fires once the dialog's own event loop runs, when the dialog is already shown.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.Edit()->setText(QStringLiteral("20"));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_decimalValue, 20.05f);

    NumberEntry second(messages);
    second.m_value = 5;
    QTimer::singleShot(0, &second, [&second] {
        second.Edit()->setText(QStringLiteral("9"));
        QTest::keyClick(&second, Qt::Key_Escape);
    });
    EXPECT_EQ(second.exec(), QDialog::Rejected);
    EXPECT_EQ(second.m_value, 5);
}

// The selection matters as much as the focus: with the old text selected, the first typed
// character replaces it.
TEST_F(NumberEntryDialog, FieldHasTheInitialFocusWithItsTextSelectedAndOkIsTheDefault) {
    dialog.m_value = 12;
    dialog.show();
    dialog.activateWindow();
    // Focus and selection are settled only once the window is active, so the checks wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit());
    EXPECT_EQ(dialog.Edit()->selectedText(), QStringLiteral("12"));
}

// What a user does in a fresh dialog: type, then Enter; the typed number replaces the shown one.
TEST_F(NumberEntryDialog, TypingThenEnterConfirmsWhatWasTyped) {
    for (const int decimal : {0, 1}) {
        NumberEntry entry(messages);
        entry.m_decimalMode = decimal;
        entry.m_value = 12;
        entry.m_decimalValue = 47.5f;
        // Real key presses are used here instead of setText, so the test fails if the shown text
        // is not selected: typing 30 would then be added to the old 12 instead of replacing it.
        QTimer::singleShot(0, &entry, [&entry] {
            // Keys go to the widget that holds the dialog's focus.
            QTest::keyClicks(entry.focusWidget(), QStringLiteral("30"));
            QTest::keyClick(entry.focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(entry.exec(), QDialog::Accepted);
        if (decimal != 0) {
            EXPECT_EQ(entry.m_decimalValue, 30.05f);
        } else {
            EXPECT_EQ(entry.m_value, 30);
        }
    }
}

}  // namespace
