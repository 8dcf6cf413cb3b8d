// The panel's two commands of the window menu: the product web page and the About box. The
// window manager owns the title-bar menu, so the panel offers them in a menu of its own on the
// window surface; a chosen entry is handled as the system command of its value.
#pragma once

#include <QString>

class QMenu;

namespace SystemCommand {

inline constexpr unsigned kAboutBox = 0x10;
inline constexpr unsigned kWebPage = 0x40;
// The low four bits of a command value are the system's and play no part in matching.
inline constexpr unsigned kMatchMask = 0xFFF0;

constexpr unsigned Match(unsigned command) {
    return command & kMatchMask;
}

}  // namespace SystemCommand

inline const QString kWebPageMenuText = QStringLiteral("&NIMBO/NB800 Website");
inline const QString kAboutBoxMenuText = QStringLiteral("&About NIMBO/NB800 Control Panel...");

// Appends the web page entry, a separator and the About entry to `menu`; each entry carries its
// command value as its data. An empty text leaves its entry out (the About entry's separator
// with it).
void AddSystemMenuEntries(QMenu& menu, const QString& webPageText = kWebPageMenuText,
                          const QString& aboutText = kAboutBoxMenuText);
