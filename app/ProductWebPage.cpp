/*
 * Reads the product page's address from the settings and decides whether an address is fit to open
 * in a browser.
 */
#include "app/ProductWebPage.h"

#include "model/SettingsStore.h"

namespace {

// Longer addresses are refused rather than handed to a browser.
constexpr qsizetype kLongestAddress = 2048;

}  // namespace

QString ProductWebPageAddress(SettingsStore& settings) {
    const QString address = settings.ReadText(QStringLiteral("Website"), QStringLiteral("Address"))
                                .value_or(QString())
                                .trimmed();
    // A setting of blanks alone is empty after trimming and gives the default too.
    return address.isEmpty() ? kDefaultProductWebPage : address;
}

std::optional<QUrl> BrowsableAddress(const QString& address) {
    if (address.size() > kLongestAddress) {
        return std::nullopt;
    }
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}
