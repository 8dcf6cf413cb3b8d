// The About box: the application icon, the control panel's version and the legal notice, with
// OK. OK and Escape close it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The control panel's product version; set by the caller before the dialog runs.
    QString m_versionText;

    QLabel* VersionLabel() const { return m_versionLabel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs once, when the dialog is first shown: the version line from m_versionText.
    void OnInitDialog();

    QLabel* m_versionLabel = nullptr;
    bool m_initialised = false;
};
