// A message seam for tests: records every message and answers with a scripted answer.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "app/MessageSeam.h"

struct ShownMessage {
    QString text;
    QString caption;
    MessageButtons buttons;
    MessageIcon icon;
    QWidget* owner;
};

class ScriptedMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption,
                       MessageButtons buttons, MessageIcon icon) override {
        shown.push_back({text, caption, buttons, icon, owner});
        if (onShow) {
            onShow(shown.back());
        }
        return buttons == MessageButtons::YesNo ? answerToQuestions : MessageAnswer::Ok;
    }

    std::vector<ShownMessage> shown;
    MessageAnswer answerToQuestions = MessageAnswer::No;
    std::function<void(const ShownMessage&)> onShow;  // runs while the message is "open"
};
