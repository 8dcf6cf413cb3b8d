// A started panel's own folders under a temporary root: its config and state folders and a
// runtime folder that is the user's own and closed to others (as the one-panel lock asks), and
// the environment that points the panel and its simulated unit there, offscreen, with nothing
// of the caller's scenario or call log.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <initializer_list>

class PanelFolders {
public:
    // `more`: further folders to make beside the three.
    explicit PanelFolders(std::initializer_list<const char*> more = {}) {
        m_made = m_root.isValid();
        for (const auto& folders :
             {std::initializer_list<const char*>{"config", "state", "runtime"}, more}) {
            for (const char* folder : folders) {
                m_made = m_made && QDir(m_root.path()).mkdir(QString::fromLatin1(folder));
            }
        }
        m_made =
            m_made && QFile::setPermissions(Path("runtime"),
                                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool Made() const { return m_made; }
    QString Root() const { return m_root.path(); }
    QString Path(const char* name) const { return m_root.filePath(QString::fromLatin1(name)); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        environment.insert(QStringLiteral("NB800_SIM_SOCKET"), Path("sim.sock"));
        environment.insert(QStringLiteral("NB800_SIM_STATE_DIR"), Path("state"));
        environment.remove(QStringLiteral("NB800_SIM_SCENARIO"));
        environment.remove(QStringLiteral("NB800_SIM_CALL_LOG"));
        return environment;
    }

private:
    QTemporaryDir m_root;
    bool m_made = false;
};
