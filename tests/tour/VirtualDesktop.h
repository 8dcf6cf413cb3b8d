// A desktop of the tour's own: an X server in memory (Xvfb, on a display number it picks
// itself) with a small window manager (openbox), so that dialogs get the keyboard focus and
// the placement they get on a real desktop. Both end with the object, and with the test.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tour {

class VirtualDesktop {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // Starts both and waits until the window manager runs; an empty text when it does, else
    // what went wrong.
    QString Start();

    // The environment for programs on this desktop: DISPLAY set, the Qt platform X11.
    QProcessEnvironment Environment() const;
    QString Display() const { return m_display; }

private:
    QString ReadDisplayNumber();
    bool WindowManagerRuns() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

}  // namespace tour
