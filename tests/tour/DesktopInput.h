// The user's hands on the virtual desktop: windows found by their title, and mouse and
// keyboard input sent as X input events (xdotool, through the XTest extension). Every call
// waits for xdotool to finish; what the program does with the event is for the caller to wait
// for.
#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace tour {

using WindowId = QString;  // as xdotool prints it

class DesktopInput {
public:
    explicit DesktopInput(QProcessEnvironment environment);

    // A visible window whose title matches `titlePattern` (a regular expression); with
    // several, the last that xdotool lists.
    std::optional<WindowId> VisibleWindow(const QString& titlePattern) const;
    // A visible window of the program whose X class matches `classPattern`, other than
    // `except`: the program's popups and menus, which have no title of their own.
    std::optional<WindowId> OtherVisibleWindow(const QString& classPattern,
                                               const WindowId& except) const;
    // Waits up to `milliseconds` until `find` finds a window; that window.
    static std::optional<WindowId> WaitForWindow(
        const std::function<std::optional<WindowId>()>& find, int milliseconds);
    // Waits up to `milliseconds` until `find` finds none.
    static bool WaitUntilGone(const std::function<std::optional<WindowId>()>& find,
                              int milliseconds);
    std::optional<QSize> Size(const WindowId& window) const;

    // A click (button 1 left, 3 right) at a point of the window, in its own pixels.
    bool Click(const WindowId& window, int x, int y, int button = 1) const;
    // Keys to the window that has the keyboard focus: names as xdotool knows them
    // ("ctrl+a", "Return"), or text typed character by character.
    bool Keys(const QString& keys) const;
    // One key pressed `times` times in a row.
    bool Repeat(const QString& key, int times) const;
    // The window raised and given the keyboard focus, as the window manager does on a click
    // into it; waits until it has it.
    bool Activate(const WindowId& window) const;
    bool Type(const QString& text) const;
    // The pointer to a corner of the screen no window covers, so that nothing shows hover.
    bool ParkPointer() const;

    // What the last failed call said.
    QString LastError() const { return m_lastError; }

private:
    bool Run(const QStringList& arguments, QByteArray* out = nullptr) const;
    QStringList VisibleWindows(const QString& option, const QString& pattern) const;

    QProcessEnvironment m_environment;
    mutable QString m_lastError;
};

}  // namespace tour
