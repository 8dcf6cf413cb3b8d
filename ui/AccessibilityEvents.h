// The one way the panel's own accessible interfaces raise their events, and whether anybody
// listens. An assistive technology listens when Qt's platform bridge is active (a screen reader
// on the desktop's accessibility bus). Tests, which run without such a bridge, install a handler
// of their own: it receives every event the panel raises, and while it is installed the panel
// works as if a screen reader listened.
#pragma once

#include <QAccessible>
#include <functional>

namespace accessibility {

bool Listening();

// Hands `event` to Qt, which passes it on to the platform bridge, and to the tests' handler.
void Raise(QAccessibleEvent& event);

// nullptr removes the handler again.
using TestHandler = std::function<void(QAccessibleEvent* event)>;
void InstallTestHandler(TestHandler handler);

}  // namespace accessibility
