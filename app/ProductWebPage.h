// Where the product web page is and whether an address may go to the browser. The address is
// the panel setting "Website/Address"; until the maker names the page it defaults to an
// address reserved for examples.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

class SettingsStore;

inline const QString kDefaultProductWebPage = QStringLiteral("https://www.example.com/");

// The setting, trimmed; the default when it is missing, empty or not a text.
QString ProductWebPageAddress(SettingsStore& settings);

// The address as a URL for the browser: only an http or https address with a host, of a sane
// length. Anything else (another scheme, a file, a malformed text) gives nothing.
std::optional<QUrl> BrowsableAddress(const QString& address);
