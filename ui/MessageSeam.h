// Every plain message box and question of the panel goes through this seam, so that tests
// can answer them and check their exact text, caption, buttons and icon.
#pragma once

#include <QString>

class QWidget;

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Yes, No };

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    virtual MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption,
                               MessageButtons buttons, MessageIcon icon) = 0;
};

// The real thing: a modal QMessageBox.
class MessageBoxSeam final : public MessageSeam {
public:
    MessageAnswer Show(QWidget* owner, const QString& text, const QString& caption,
                       MessageButtons buttons, MessageIcon icon) override;
};
