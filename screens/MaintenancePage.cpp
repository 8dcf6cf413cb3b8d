/*
 * Paints the maintenance page and describes it to screen readers. DrawMaintenancePage hands the
 * background, card and return button to DrawLayer as a callback, then paints the status bar and
 * the values on top. DrawContents builds the texts from entry 0 of the state's arrays and keeps
 * them in members before painting them. DescribeElements reads those members, not the state, so
 * the description matches what was painted even if the state has changed since; before the first
 * drawing the texts are empty.
 */
#include "screens/MaintenancePage.h"

#include <QColor>
#include <QStringList>

#include "screens/PageDescription.h"
#include "screens/ServiceSheet.h"
#include "screens/StatusBar.h"

namespace {

struct CardPicture {
    SkinPicture picture;
    PictureRect at;
};

// These rectangles place the pictures and also serve as the bounds given to screen readers, so
// both move together. The text positions further down are separate numbers and must be moved along
// with them.
constexpr PictureRect kErrorBox{.x = 24, .y = 65, .width = 370, .height = 162};
constexpr PictureRect kVersionField{.x = 24, .y = 265, .width = 144, .height = 45};
constexpr PictureRect kSerialField{.x = 224, .y = 265, .width = 144, .height = 45};

// Drawn in array order: the card must stay first, because the error box and both fields lie inside
// its area and would be painted over by it.
constexpr CardPicture kCardPictures[] = {
    {.picture = SkinPicture::MaintenanceCard, .at = {.x = 5, .y = 29, .width = 408, .height = 312}},
    {.picture = SkinPicture::ErrorBox, .at = kErrorBox},
    {.picture = SkinPicture::ValueField, .at = kVersionField},
    {.picture = SkinPicture::ValueField, .at = kSerialField},
};

struct CardText {
    const char* text;
    uint16_t x;
    uint16_t y;
};

constexpr CardText kHeadings[] = {
    {"Software Versions", 20, 239},
    {"Serial Number", 231, 239},
    {"Errors", 28, 39},
};

constexpr uint16_t kVersionX = 60;
constexpr uint16_t kSerialX = 257;
constexpr uint16_t kValueY = 278;
constexpr uint16_t kErrorX = 50;
constexpr uint16_t kFirstErrorY = 80;
// Line n, counted from 0, starts at 80 + 20n. The box ends at y = 65 + 162 = 227, so an eighth
// line, at 220, would have only 7 pixels left.
constexpr uint16_t kErrorLineStep = 20;

const QColor kTextColour(105, 105, 105);

}  // namespace

void MaintenancePage::DrawMaintenancePage() {
    Paint().DrawLayer(PageId::Maintenance(), [this] {
        Paint().DrawPageBackground();
        DrawCard();
        DrawReturnButton();
    });
    DrawStatusBar(Paint(), State());
    // Has to follow the layer, since the values stand on the fields that DrawCard paints.
    DrawContents();
}

void MaintenancePage::DrawCard() {
    Canvas& canvas = Paint();
    for (const CardPicture& picture : kCardPictures) {
        canvas.DrawPictureAt(picture.picture, picture.at);
    }
    for (const CardText& heading : kHeadings) {
        canvas.DrawSkinText(heading.x, heading.y, QString::fromLatin1(heading.text), kTextColour,
                            canvas.Font24());
    }
}

void MaintenancePage::DrawContents() {
    Canvas& canvas = Paint();
    const PanelState& state = State();
    const ChannelSet& channels = state.m_channels[0];

    m_versionShown = VersionLine(state.m_softwareVersion[0][0], m_context.productVersion);
    m_serialShown = SerialNumberLine(state.m_unitIdent[0], state.m_unitSerial[0], channels);
    m_errorsShown = ModuleErrorLines(channels);

    canvas.DrawSkinText(kVersionX, kValueY, m_versionShown, kTextColour, canvas.Font16());
    canvas.DrawSkinText(kSerialX, kValueY, m_serialShown, kTextColour, canvas.Font16());

    uint16_t y = kFirstErrorY;
    for (const QString& line : m_errorsShown) {
        canvas.DrawSkinText(kErrorX, y, line, kTextColour, canvas.Font16());
        y = static_cast<uint16_t>(y + kErrorLineStep);
    }
}

std::vector<ElementDescription> MaintenancePage::DescribeElements() const {
    // The error box holds one error a line.
    std::vector<ElementDescription> elements{
        description::Text(QStringLiteral("Software versions"), m_versionShown,
                          description::RectOf(kVersionField)),
        description::Text(QStringLiteral("Serial number"), m_serialShown,
                          description::RectOf(kSerialField)),
        description::Text(QStringLiteral("Errors"), m_errorsShown.join(QLatin1Char('\n')),
                          description::RectOf(kErrorBox)),
    };
    // The qualified call reaches the base version; unqualified, it would call this override again
    // without end. The button goes last, as PanelPage asks for the bottom bar.
    const std::vector<ElementDescription> button = ReturnButtonPage::DescribeElements();
    elements.insert(elements.end(), button.begin(), button.end());
    return elements;
}
