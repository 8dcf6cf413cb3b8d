/*
 * Turns the columns of a page into a flat list of elements in reading order. The selected column
 * comes from the panel state, while controls are looked up by id in the caller's hit table, so
 * that table must be built for the same column. Values in narrow columns have no hit id, and their
 * rectangles are computed from the layout instead. The instruction lines are described separately,
 * for the caller to append.
 */
#include "screens/WideColumnDescription.h"

#include "screens/PageDescription.h"
#include "ui/Surface.h"

namespace widecolumns {

namespace {

constexpr int kInstructionHeight = 15;

}  // namespace

std::vector<ElementDescription> DescribeColumns(const PanelState& state, HitTable hits,
                                                const DescribedColumns& columns) {
    const int selected = state.m_page.column;
    std::vector<ElementDescription> elements;
    for (int column = 0; column < kColumnCount; ++column) {
        const bool shown = description::ColumnHasLed(state, column);
        // Display columns and channels are numbered differently: the layout and names go by
        // column, the row texts by channel.
        const uint8_t channel = state.ChannelAt(column);
        const auto name = [&](const QString& job) {
            return description::ColumnElementName(state, column, job);
        };
        // For the open column's controls, which are unavailable without an LED. The header below
        // does not use it and so is not disabled here.
        const auto pressed = [&](ElementKind kind, QString elementName, uint16_t hit) {
            ElementDescription element =
                description::Pressed(kind, std::move(elementName), hits, hit);
            element.enabled = shown;
            return element;
        };
        ElementDescription header =
            description::Pressed(ElementKind::Button, name(QStringLiteral("open column")), hits,
                                 static_cast<uint16_t>(columns.firstHeader + column));
        if (column == selected) {
            header.description = QStringLiteral("open");
        }
        elements.push_back(header);
        if (column == selected) {
            elements.push_back(pressed(ElementKind::Button, QString::fromLatin1(columns.clearName),
                                       columns.clearButton));
        }
        for (const DescribedRow& row : columns.rows) {
            const QString job = QString::fromLatin1(row.job);
            if (column != selected) {
                ElementDescription value =
                    description::Text(name(job), shown ? row.text(channel, false) : QString(),
                                      description::RectOf(NarrowField(column, selected, row.row)));
                // NarrowField is valid only for a column that is not selected. With column 1
                // selected, column 3 has its value at 286 + 3 * 89 = 553 and its field at 548.
                value.enabled = shown;
                elements.push_back(value);
                // A narrow column has no arrows, so the row ends here.
                continue;
            }
            ElementDescription value = pressed(ElementKind::Text, name(job), row.valueBox);
            if (shown) {
                value.value = row.text(channel, true);
            }
            elements.push_back(value);
            elements.push_back(
                pressed(ElementKind::Button, name(job + QStringLiteral(" down")), row.downArrow));
            elements.push_back(
                pressed(ElementKind::Button, name(job + QStringLiteral(" up")), row.upArrow));
        }
    }
    return elements;
}

std::vector<ElementDescription> DescribeInstructions(std::span<const InstructionLine> lines) {
    std::vector<ElementDescription> elements;
    for (const InstructionLine& line : lines) {
        const QString text = QString::fromUtf16(line.text);
        // The line serves as both name and value, and its rectangle runs from its x to the right
        // edge of the surface.
        elements.push_back(description::Text(
            text, text, QRect(line.x, line.y, Surface::kWidth - line.x, kInstructionHeight)));
    }
    return elements;
}

}  // namespace widecolumns
