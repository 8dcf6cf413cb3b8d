// Opens an address in the user's default browser through the desktop's opener (xdg-open) and
// learns whether that worked from its exit status, without waiting for it: the window and the
// poll go on while the opener runs. The address is handed over as one argument, never through
// a shell.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;

// The opener the program runs: xdg-open from PATH.
QString DefaultDesktopOpener();

// Runs `opener` with `address`; `done(true)` once it exits with status 0, `done(false)` when it
// cannot be started, exits otherwise or is killed. `done` runs on `context`'s thread, from its
// event loop, and not at all if `context` is gone by then. An empty `opener` reports false.
void OpenWithDesktopOpener(const QString& opener, const QUrl& address, QObject* context,
                           std::function<void(bool opened)> done);
