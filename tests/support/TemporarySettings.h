// Points the panel's settings file (and QSettings' native user store) at a fresh temporary
// folder for one test, under the panel's organisation and application name.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "model/IniText.h"
#include "model/SettingsStore.h"

class TemporarySettings {
public:
    TemporarySettings() : m_previousConfigHome(qgetenv("XDG_CONFIG_HOME")) {
        QCoreApplication::setOrganizationName(QStringLiteral("Corvane Technologies Corp"));
        QCoreApplication::setApplicationName(QStringLiteral("NB800ControlPanel"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    ~TemporarySettings() {
        if (m_previousConfigHome.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
        }
    }
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    QString Path() const { return m_dir.path(); }
    // The file the panel's settings store uses.
    static QString File() { return SettingsStore::DefaultFile(); }
    // The file's text as it is now.
    static QByteArray Text() {
        QFile file(File());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every value the file holds once the panel's pending writes are done, as raw text by
    // "Section/key".
    static IniText::Entries StoredEntries() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return IniText::Parse(Text());
    }
    // A value as the file holds it once the panel's pending writes are done: a whole number as
    // an int, anything else as its text; invalid when the file has no such value.
    static QVariant Stored(const QString& key) {
        const QVariant raw = StoredEntries().value(key);
        if (!raw.isValid()) {
            return {};
        }
        bool number = false;
        const int value = raw.toString().toInt(&number);
        return number ? QVariant(value)
                      : QVariant(IniText::DecodeText(raw.toString()).value_or(QString()));
    }
    static QVariant Stored(const char* key) { return Stored(QString::fromLatin1(key)); }

private:
    QByteArray m_previousConfigHome;
    QTemporaryDir m_dir;
};
