/*
 * Sends each accessible event to the test handler, if one is set, and then to Qt. One process-wide
 * handler slot serves raising, installing and the question whether anybody listens.
 */
#include "ui/AccessibilityEvents.h"

namespace accessibility {

namespace {

TestHandler& InstalledTestHandler() {
    static TestHandler handler;
    return handler;
}

}  // namespace

bool Listening() {
    return QAccessible::isActive() || InstalledTestHandler() != nullptr;
}

void Raise(QAccessibleEvent& event) {
    if (const TestHandler& handler = InstalledTestHandler(); handler) {
        handler(&event);
    }
    QAccessible::updateAccessibility(&event);
}

void InstallTestHandler(TestHandler handler) {
    InstalledTestHandler() = std::move(handler);
}

}  // namespace accessibility
