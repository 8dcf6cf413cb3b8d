/*
 * Clicks a text entry dialog's real buttons and checks the name left in m_name, then checks how
 * such a name is stored in a channel record. The dialog tests set the public fields, call show(),
 * and only then click and read result() and m_name. The record tests need no window: they write
 * with SetChannelName and look at the field both as bytes and as text.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "model/ChannelName.h"
#include "screens/TextEntry.h"

namespace {

class TextEntryDialog : public testing::Test {
protected:
    void Open(uint16_t firmware = 150) {
        dialog.m_name = QStringLiteral("Blue");
        dialog.m_wavelength = 470;
        dialog.m_rangeLow = 450;
        dialog.m_rangeHigh = 490;
        dialog.m_firmwareVersion = firmware;
        dialog.show();
    }
    void Press(const char* button) {
        // The button is found by its object name, not its label; findChild gives null when no
        // child has that name.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                          Qt::LeftButton);
    }

    CTextEntry dialog;
};

TEST_F(TextEntryDialog, TitleShowsTheWavelengthRangeFromFirmware140) {
    Open(139);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Text Entry"));
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("Blue"));

    // The fixture's dialog has already been shown with 139, so 140, the first version with the
    // range, gets a fresh one.
    CTextEntry newer;
    newer.m_rangeLow = 450;
    newer.m_rangeHigh = 490;
    newer.m_firmwareVersion = 140;
    newer.show();
    EXPECT_EQ(newer.windowTitle(), QStringLiteral("WaveLength Range: 450-490nm"));
}

struct OkCase {
    QString typed;
    QString name;
};
void PrintTo(const OkCase& c, std::ostream* os) {
    *os << '"' << c.typed.toStdString() << '"';
}

class TextEntryOk : public testing::TestWithParam<OkCase> {};

TEST_P(TextEntryOk, KeepsAtMostEightCharacters) {
    CTextEntry dialog;
    // With an old name in place, the empty case shows that OK on an empty edit clears m_name.
    dialog.m_name = QStringLiteral("Old");
    dialog.show();
    dialog.Edit()->setText(GetParam().typed);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_name, GetParam().name);
}

// The last input is 9 characters in 10 UTF-16 units. The 8 kept take 9 units; a cut after 8 units
// would halve the surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextEntryOk,
    testing::Values(OkCase{QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGH")},
                    OkCase{QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEFGH")},
                    OkCase{QString(), QString()},
                    // a character outside the basic plane counts as one and is never split
                    OkCase{QStringLiteral("1234567\U0001F600x"),
                           QStringLiteral("1234567\U0001F600")}));

TEST_F(TextEntryDialog, WavelengthButtonFillsTheEditOnlyUntilCancel) {
    Open();
    Press("useWavelength");
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("470nm"));
    EXPECT_EQ(dialog.m_name, QStringLiteral("Blue"));
    Press("cancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.m_name, QStringLiteral("Blue"));
}

TEST_F(TextEntryDialog, WavelengthButtonThenOkTakesTheWavelength) {
    Open();
    Press("useWavelength");
    Press("ok");
    EXPECT_EQ(dialog.m_name, QStringLiteral("470nm"));
}

TEST(ChannelNameRecord, StoresAtMostEightLatin1CharactersAndATerminator) {
    ChannelRecord record{};
    // Filled first so that leftover bytes would show: the eight characters take index 0 to 7, the
    // terminator index 8.
    std::memset(record.name, 'Z', sizeof record.name);
    SetChannelName(record, QStringLiteral("Grün-Blau-Türkis"));
    EXPECT_STREQ(record.name, "Gr\xfcn-Bla");
    EXPECT_EQ(ChannelNameText(record), QStringLiteral("Grün-Bla"));
    // the rest of the field is cleared, nothing beyond it is touched
    for (size_t i = 8; i < sizeof record.name; ++i) {
        EXPECT_EQ(record.name[i], '\0') << i;
    }
}

TEST(ChannelNameRecord, CharactersOutsideLatin1BecomeQuestionMarks) {
    ChannelRecord record{};
    // U+1F600 is two UTF-16 units but gives one question mark, so six characters go in and six
    // bytes come out.
    SetChannelName(record, QStringLiteral("λ405\U0001F600€"));
    EXPECT_STREQ(record.name, "?405??");
    EXPECT_EQ(ChannelNameFit(QStringLiteral("λ405\U0001F600€")), QStringLiteral("?405??"));
}

TEST(ChannelNameRecord, ReadsAnUnterminatedFieldOnlyToItsEnd) {
    ChannelRecord record{};
    std::memset(record.name, 'A', sizeof record.name);
    record.reserved94[0] = 'B';
    EXPECT_EQ(ChannelNameText(record), QString(50, u'A'));
}

}  // namespace
