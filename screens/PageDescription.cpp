/*
 * Builds the names and rectangles from which pages assemble their descriptions. A column's name is
 * made in steps: ColumnHasLed decides whether there is an LED, ColumnLabel picks the LED's label
 * or the placeholder, and ColumnElementName adds the job.
 */
#include "screens/PageDescription.h"

#include "model/ChannelName.h"

namespace description {

QString LedLabel(const ChannelRecord& channel) {
    const QString wavelength = QString::number(channel.wavelength);
    const QString name = ChannelNameText(channel).trimmed();
    QString bare = name.toLower();
    bare.remove(QLatin1Char(' '));
    // For wavelength 470, the name "470 nm" becomes "470nm" and then "470", which equals the
    // wavelength, so the label is just "470 nm". "Blue" stays different and gives "470 nm Blue".
    if (bare.endsWith(QLatin1String("nm"))) {
        bare.chop(2);
    }
    const QString label = wavelength + QStringLiteral(" nm");
    return name.isEmpty() || bare == wavelength ? label : label + QLatin1Char(' ') + name;
}

bool ColumnHasLed(const PanelState& state, int column) {
    // ChannelAt turns the display position into a channel number first; a column must not be used
    // as a channel number directly.
    return (state.Channel(state.ChannelAt(column)).status & ChannelStatus::Available) != 0;
}

QString ColumnLabel(const PanelState& state, int column) {
    if (!ColumnHasLed(state, column)) {
        return QStringLiteral("Column %1: no LED").arg(column + 1);
    }
    return LedLabel(state.Channel(state.ChannelAt(column)));
}

QString ColumnElementName(const PanelState& state, int column, const QString& job) {
    return ColumnLabel(state, column) + QStringLiteral(": ") + job;
}

QRect RectOf(const HitRect& hit) {
    // A QRect made from two points includes both corners, hence the -1: left 10 and right 20 give
    // pixels 10 to 19, width 10.
    return {QPoint(hit.left, hit.top), QPoint(hit.right - 1, hit.bottom - 1)};
}

QRect RectOf(const PictureRect& picture) {
    return {picture.x, picture.y, picture.width, picture.height};
}

ElementDescription Pressed(ElementKind kind, QString name, HitTable hits, uint16_t hit) {
    return {.kind = kind, .name = std::move(name), .rect = RectOf(hits[hit].hit), .hit = hit};
}

ElementDescription Text(QString name, QString value, QRect rect) {
    return {.kind = ElementKind::Text,
            .name = std::move(name),
            .value = std::move(value),
            .rect = rect};
}

}  // namespace description
