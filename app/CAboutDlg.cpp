/*
 * Lays out a small fixed-size dialog in the constructor and leaves its version line empty until
 * the first show. The caller constructs the dialog, assigns m_versionText and then runs it. The
 * first show event copies that text into the label, so a value assigned later is not picked up.
 */
#include "app/CAboutDlg.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kIconSize = 32;

// Plain text stops QLabel from guessing the format, so a version text with '<' or '&' in it
// appears as written.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Vyrel NIMBO/NB800 Control Panel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(QIcon(QStringLiteral(":/skin/267-icon.svg")).pixmap(kIconSize, kIconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_versionLabel = PlainLabel(QString(), this);
    m_versionLabel->setObjectName(QStringLiteral("version"));
    QLabel* notice = PlainLabel(
        QStringLiteral("Copyright \u00A9 2026 Corvane Technologies Corp. All rights reserved."),
        this);
    notice->setObjectName(QStringLiteral("notice"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The window follows the layout's size hint, so it widens when OnInitDialog fills the version
    // label, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setHorizontalSpacing(14);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(m_versionLabel, 0, 1);
    layout->addWidget(notice, 1, 1);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);
}

void CAboutDlg::showEvent(QShowEvent* event) {
    // Show events come again whenever the dialog is hidden and shown anew; the flag keeps the
    // set-up to the first.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CAboutDlg::OnInitDialog() {
    m_versionLabel->setText(
        QStringLiteral("NIMBO/NB800 Control Panel, Version %1").arg(m_versionText));
}
