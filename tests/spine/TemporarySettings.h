// Points QSettings' native user store at a fresh temporary folder for one test, under the
// panel's organisation and an application name of the test's own.
#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

class TemporarySettings {
public:
    TemporarySettings() {
        QCoreApplication::setOrganizationName(QStringLiteral("Corvane Technologies Corp"));
        QCoreApplication::setApplicationName(QStringLiteral("NB800ControlPanel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QString Path() const { return m_dir.path(); }
    // The store the panel writes, for checking values and their types.
    static QSettings Open() {
        return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    }

private:
    QTemporaryDir m_dir;
};
