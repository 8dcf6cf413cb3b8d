// A message seam that records every message box and answers questions as scripted.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "ui/MessageSeam.h"

// One message box as the panel asked for it.
struct ShownMessage {
    QString text;
    QString caption;
    MessageButtons buttons;
    MessageIcon icon;

    // Compares all four fields, so an expected message fails on a different caption, button set or
    // icon as well as on a different text.
    bool operator==(const ShownMessage&) const = default;
};

// Show returns without waiting for a user, so the calling code runs straight on with the scripted
// answer.
class ScriptedMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget*, const QString& text, const QString& caption,
                       MessageButtons buttons, MessageIcon icon) override {
        // Recorded before the callback runs, so `onShow` finds the message already in `shown`. The
        // reference it gets points into the vector and may dangle once a further message is
        // recorded.
        shown.push_back({text, caption, buttons, icon});
        if (onShow) {
            onShow(shown.back());
        }
        // Read after the callback, which can therefore still choose the answer to the question it
        // was just given.
        return buttons == MessageButtons::YesNo ? answerToQuestions : MessageAnswer::Ok;
    }

    std::vector<ShownMessage> shown;
    MessageAnswer answerToQuestions = MessageAnswer::No;
    std::function<void(const ShownMessage&)> onShow;
};

// The messages of the panel, as tests expect them.
inline ShownMessage SaveQuestion() {
    return {QStringLiteral("Would you like to save settings on exit?"),
            QStringLiteral("Save Settings?"), MessageButtons::YesNo, MessageIcon::Question};
}
inline ShownMessage NotFoundMessage() {
    return {QStringLiteral("NIMBO/NB800 Device Not Found, please connect and power on and "
                           "restart Control Panel."),
            QStringLiteral("LUXA1 Not Found!"), MessageButtons::Ok, MessageIcon::None};
}
// Both strings are taken as Latin-1, so UTF-8 text beyond ASCII would not match.
inline ShownMessage OkMessage(const char* text, const char* caption) {
    return {QString::fromLatin1(text), QString::fromLatin1(caption), MessageButtons::Ok,
            MessageIcon::None};
}

// Printed by gtest when an expectation fails.
inline void PrintTo(const ShownMessage& message, std::ostream* out) {
    *out << '"' << message.text.toStdString() << "\" / \"" << message.caption.toStdString()
         << "\" buttons " << static_cast<int>(message.buttons) << " icon "
         << static_cast<int>(message.icon);
}
