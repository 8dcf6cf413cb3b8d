// A plain message box's text and caption, as a lower layer hands it to the window to show.
#pragma once

#include <QString>

struct UserMessage {
    QString text;
    QString caption;

    bool operator==(const UserMessage&) const = default;
};
