/*
 * Builds a new modal QMessageBox for each call, fills it from the arguments, and blocks in exec
 * until it is closed before turning the result into the panel's own answer type.
 */
#include "ui/MessageSeam.h"

#include <QMessageBox>

MessageAnswer MessageBoxSeam::Show(QWidget* owner, const QString& text, const QString& caption,
                                   MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(owner);
    box.setText(text);
    box.setWindowTitle(caption);
    switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Whatever comes back other than Yes becomes No, so closing the box without choosing never
        // counts as agreement.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}
