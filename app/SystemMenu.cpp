/*
 * Fills a caller's menu with up to two actions, identified by their data rather than their text,
 * web page first.
 */
#include "app/SystemMenu.h"

#include <QAction>
#include <QMenu>

void AddSystemMenuEntries(QMenu& menu, const QString& webPageText, const QString& aboutText) {
    if (!webPageText.isEmpty()) {
        menu.addAction(webPageText)->setData(SystemCommand::kWebPage);
    }
    if (!aboutText.isEmpty()) {
        menu.addSeparator();
        menu.addAction(aboutText)->setData(SystemCommand::kAboutBox);
    }
}
