// What the unit link needs from the window that owns it. The link talks to the library and
// keeps the panel state current; everything the user sees goes through these calls.
#pragma once

#include "model/ChangeDetector.h"
#include "model/UserMessage.h"

class UnitLinkHost {
public:
    virtual ~UnitLinkHost() = default;

    // A pause of the connect and read retries, in milliseconds.
    virtual void Pause(int milliseconds) = 0;

    // After each status or intensity read of slot 0 that found something the pages have not
    // shown, and after a change made outside the pages: what changed, for the page now shown to
    // draw and take over.
    virtual void UnitChanged(const UnitChanges& changes) = 0;

    // The start-up phase is over: the title window goes, the main window is restored.
    virtual void StartupEnded() = 0;

    // The panel cannot go on: show the message, then close the panel. With `stopPolling`
    // the poll timer is stopped before the message shows.
    virtual void CloseWithMessage(const UserMessage& message, bool stopPolling) = 0;

    // The panel has closed: the link sends nothing more.
    virtual bool Ended() const = 0;
};
