// The About box on its own: its texts, and OK and Escape closing it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/CAboutDlg.h"

namespace {

// Opens the dialog without a panel around it, finds its child widgets by object name and checks
// their texts and the ways to close it. The version text is assigned before show(), since the
// label is filled only when the box opens. LabelText returns a marker holding the requested name
// when there is no such label, so a missing one fails the comparison readably instead of crashing
// the test.
QString LabelText(const CAboutDlg& about, const char* name) {
    const auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

TEST(AboutBox, ShowsTheCaptionIconVersionAndNotice) {
    CAboutDlg about;
    about.m_versionText = QStringLiteral("1.0.0.1");
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vyrel NIMBO/NB800 Control Panel"));
    EXPECT_EQ(LabelText(about, "version"),
              QStringLiteral("NIMBO/NB800 Control Panel, Version 1.0.0.1"));
    EXPECT_EQ(
        LabelText(about, "notice"),
        QStringLiteral("Copyright \u00A9 2026 Corvane Technologies Corp. All rights reserved."));
    const auto* icon = about.findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    const auto* ok = about.findChild<QPushButton*>(QStringLiteral("ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Return in the last test relies on this: QDialog passes the key on to its default button.
    EXPECT_TRUE(ok->isDefault());
    // Static texts: an ampersand is no mnemonic and markup stays text.
    EXPECT_EQ(about.VersionLabel()->textFormat(), Qt::PlainText);
}

TEST(AboutBox, VersionLineIsSetWhenTheBoxOpensFromTheTextGivenBefore) {
    CAboutDlg about;
    about.m_versionText = QStringLiteral("2.3.4.5 <b>&beta</b>");
    EXPECT_TRUE(about.VersionLabel()->text().isEmpty());
    about.show();
    // text() returns the string as it was set, whatever the format, so the PlainText check above
    // is what covers how it is drawn.
    EXPECT_EQ(about.VersionLabel()->text(),
              QStringLiteral("NIMBO/NB800 Control Panel, Version 2.3.4.5 <b>&beta</b>"));
}

TEST(AboutBox, OkAndEscapeCloseIt) {
    CAboutDlg byOk;
    byOk.show();
    QTest::mouseClick(byOk.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_FALSE(byOk.isVisible());
    // Being hidden would also fit a rejected dialog; the result tells the two apart.
    EXPECT_EQ(byOk.result(), QDialog::Accepted);

    CAboutDlg byEnter;
    byEnter.show();
    QTest::keyClick(&byEnter, Qt::Key_Return);
    EXPECT_FALSE(byEnter.isVisible());
    EXPECT_EQ(byEnter.result(), QDialog::Accepted);

    CAboutDlg byEscape;
    byEscape.show();
    QTest::keyClick(&byEscape, Qt::Key_Escape);
    EXPECT_FALSE(byEscape.isVisible());
}

}  // namespace
