/*
 * Acts as the user of an X desktop by starting xdotool once for each action or query. Everything
 * goes through Run, which keeps a description of the latest failure; searches and geometry queries
 * also parse the tool's output. Windows are passed around as the id text xdotool prints.
 */
#include "tests/tour/DesktopInput.h"

#include "tests/tour/ChildProcess.h"
#include "tests/tour/VirtualDesktop.h"
#include "tests/tour/Waiting.h"

namespace tour {

namespace {

constexpr int kToolPatience = 10000;  // ms

}  // namespace

DesktopInput::DesktopInput(QProcessEnvironment environment)
    : m_environment(std::move(environment)) {}

// `out` is filled even when the run fails. A later success does not clear `m_lastError`, so it
// means something only after a false result.
bool DesktopInput::Run(const QStringList& arguments, QByteArray* out) const {
    const ToolRun run = RunTool(QStringLiteral("xdotool"), arguments, m_environment, kToolPatience);
    if (out != nullptr) {
        *out = run.out;
    }
    if (!run.Succeeded()) {
        m_lastError = QStringLiteral("xdotool %1: %2").arg(arguments.join(u' '), run.Describe());
        return false;
    }
    return true;
}

// The result of Run is passed over, so a search that failed looks the same as one without a match:
// an empty list.
QStringList DesktopInput::VisibleWindows(const QString& option, const QString& pattern) const {
    QByteArray out;
    // xdotool exits with 1 when nothing matches.
    Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), option, pattern}, &out);
    return QString::fromLatin1(out).split(u'\n', Qt::SkipEmptyParts);
}

std::optional<WindowId> DesktopInput::VisibleWindow(const QString& titlePattern) const {
    const QStringList windows = VisibleWindows(QStringLiteral("--name"), titlePattern);
    if (windows.isEmpty()) {
        return std::nullopt;
    }
    return windows.last().trimmed();
}

// Ids are compared as text, so `except` must be in the form these lookups return.
std::optional<WindowId> DesktopInput::OtherVisibleWindow(const QString& classPattern,
                                                         const WindowId& except) const {
    for (const QString& window : VisibleWindows(QStringLiteral("--classname"), classPattern)) {
        if (window.trimmed() != except) {
            return window.trimmed();
        }
    }
    return std::nullopt;
}

std::optional<WindowId> DesktopInput::WaitForWindow(
    const std::function<std::optional<WindowId>()>& find, int milliseconds) {
    std::optional<WindowId> window;
    // Each try overwrites `window`, so it holds the result of the last look, which is empty if
    // none succeeded.
    WaitUntil(
        [&] {
            window = find();
            return window.has_value();
        },
        milliseconds);
    return window;
}

bool DesktopInput::WaitUntilGone(const std::function<std::optional<WindowId>()>& find,
                                 int milliseconds) {
    return WaitUntil([&] { return !find().has_value(); }, milliseconds);
}

std::optional<QSize> DesktopInput::Size(const WindowId& window) const {
    QByteArray out;
    if (!Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &out)) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    // With --shell the output is lines of NAME=value; "WIDTH=800" loses its first 6 characters and
    // gives 800. Other lines are passed over.
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("WIDTH=")) {
            width = line.mid(6).toInt();
        } else if (line.startsWith("HEIGHT=")) {
            height = line.mid(7).toInt();
        }
    }
    // Catches a missing line and an unreadable number alike, as both leave 0.
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return QSize(width, height);
}

bool DesktopInput::Click(const WindowId& window, int x, int y, int button) const {
    // The server takes the motion and the button in the order sent: no need to wait between.
    return Run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                QString::number(y), QStringLiteral("click"), QString::number(button)});
}

bool DesktopInput::Keys(const QString& keys) const {
    return Run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
}

// Sends all the presses in one xdotool run: "Tab" three times becomes `key --delay 30 Tab Tab
// Tab`, with the delay in milliseconds.
bool DesktopInput::Repeat(const QString& key, int times) const {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    for (int time = 0; time < times; ++time) {
        arguments.append(key);
    }
    // Nothing to press counts as success and starts no tool, since the command would have no key
    // to send.
    return times <= 0 || Run(arguments);
}

bool DesktopInput::Activate(const WindowId& window) const {
    // With --sync xdotool returns only once the window is active, so keys sent next do not go to
    // the window that had the focus before.
    return Run({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

bool DesktopInput::Type(const QString& text) const {
    return Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

// Without --window the position is on the screen: one pixel short of the last column and row,
// which are kWidth - 1 and kHeight - 1.
bool DesktopInput::ParkPointer() const {
    return Run({QStringLiteral("mousemove"), QString::number(VirtualDesktop::kWidth - 2),
                QString::number(VirtualDesktop::kHeight - 2)});
}

}  // namespace tour
