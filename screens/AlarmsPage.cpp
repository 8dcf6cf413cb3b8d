/*
 * Paints the alarms page in two steps: a fixed frame with every tile dim and captioned, then the
 * tiles that can light, each drawn over its place in its current look. Drawing, change handling
 * and the screen reader description all take the lamp states from AlarmTilesLit and pair them with
 * the tile table by index, so both must keep the same order.
 */
#include "screens/AlarmsPage.h"

#include <QColor>
#include <QString>
#include <array>

#include "screens/AlarmTiles.h"
#include "screens/StatusBar.h"

namespace {

struct AlarmTile {
    uint16_t x;
    uint16_t y;
    const char* caption;
    uint16_t captionX;
    uint16_t captionY;
    SkinPicture dim;
    SkinPicture lit = SkinPicture::None;  // None: the tile is never lit
};

constexpr uint16_t kTileWidth = 101;
// The captions stand just under the tiles: a tile at y 50 ends at 157 with its caption at 160, one
// at y 200 ends at 307 with its caption at 310. A new height means moving captionY too.
constexpr uint16_t kTileHeight = 107;

// Tiles 1 to 8, in the order of AlarmTilesLit.
constexpr std::array<AlarmTile, kAlarmTileCount> kTiles{{
    {.x = 72,
     .y = 50,
     .caption = "Max Temp Exceeded",
     .captionX = 62,
     .captionY = 160,
     .dim = SkinPicture::AlarmThermometerHighDim,
     .lit = SkinPicture::AlarmThermometerHighLit},
    {.x = 256,
     .y = 50,
     .caption = "Min Temp Exceeded",
     .captionX = 246,
     .captionY = 160,
     .dim = SkinPicture::AlarmThermometerLowDim,
     .lit = SkinPicture::AlarmThermometerLowLit},
    {.x = 436,
     .y = 50,
     .caption = "LED Module Fail",
     .captionX = 438,
     .captionY = 160,
     .dim = SkinPicture::AlarmLedModuleDim,
     .lit = SkinPicture::AlarmLedModuleLit},
    {.x = 623,
     .y = 50,
     .caption = "Light Guide Not Present",
     .captionX = 605,
     .captionY = 160,
     .dim = SkinPicture::AlarmBulbDim,
     .lit = SkinPicture::AlarmBulbLit},
    {.x = 72,
     .y = 200,
     .caption = "Comms Error",
     .captionX = 82,
     .captionY = 310,
     .dim = SkinPicture::AlarmRadioMastDim},
    {.x = 256,
     .y = 200,
     .caption = "Watchdog Timeout",
     .captionX = 250,
     .captionY = 310,
     .dim = SkinPicture::AlarmClockDim},
    {.x = 436,
     .y = 200,
     .caption = "NVM Fail",
     .captionX = 460,
     .captionY = 310,
     .dim = SkinPicture::AlarmMemoryChipDim,
     .lit = SkinPicture::AlarmMemoryChipLit},
    {.x = 623,
     .y = 200,
     .caption = "System Performance",
     .captionX = 612,
     .captionY = 310,
     .dim = SkinPicture::AlarmGearsDim,
     .lit = SkinPicture::AlarmGearsLit},
}};

// The light grey field with its dark rim that holds the tiles.
constexpr PictureRect kField{.x = 5, .y = 29, .width = 790, .height = 312};

const QColor kCaptionColour(105, 105, 105);

}  // namespace

void AlarmsPage::DrawAlarmsPage() {
    // Only what does not depend on the unit's status goes into the layer; the status bar and the
    // tile states follow outside it, drawn from the current state.
    Paint().DrawLayer(PageId::Alarms(), [this] {
        Paint().DrawPageBackground();
        DrawFrame();
    });
    DrawStatusBar(Paint(), State());
    DrawTileStates();
}

void AlarmsPage::DrawFrame() {
    Canvas& canvas = Paint();
    canvas.DrawPictureAt(SkinPicture::AlarmsField, kField);
    for (const AlarmTile& tile : kTiles) {
        canvas.DrawSkinBitmap(tile.dim, tile.x, tile.y, kTileWidth, kTileHeight);
    }
    for (const AlarmTile& tile : kTiles) {
        canvas.DrawSkinText(tile.captionX, tile.captionY, QString::fromLatin1(tile.caption),
                            kCaptionColour, canvas.Font16());
    }
    DrawReturnButton();
}

void AlarmsPage::DrawTileStates() {
    const LitAlarmTiles lit = AlarmTilesLit(State());
    for (size_t index = 0; index < kTiles.size(); ++index) {
        const AlarmTile& tile = kTiles[index];
        // These tiles have no lit picture, and the frame has already drawn them dim.
        if (tile.lit == SkinPicture::None) {
            continue;
        }
        // The dim picture is drawn as well as the lit one, since a cleared alarm has to cover the
        // lit picture left from before.
        Paint().DrawSkinBitmap(lit[index] ? tile.lit : tile.dim, tile.x, tile.y, kTileWidth,
                               kTileHeight);
    }
}

// All eight tiles are described, also the two that cannot light, whose lamp states are constantly
// false. The base class supplies the return button, which is appended last.
std::vector<ElementDescription> AlarmsPage::DescribeElements() const {
    const LitAlarmTiles lit = AlarmTilesLit(State());
    std::vector<ElementDescription> elements;
    for (size_t index = 0; index < kTiles.size(); ++index) {
        const AlarmTile& tile = kTiles[index];
        elements.push_back({.kind = ElementKind::Lamp,
                            .name = QString::fromLatin1(tile.caption),
                            .rect = QRect(tile.x, tile.y, kTileWidth, kTileHeight),
                            .checked = lit[index]});
    }
    const std::vector<ElementDescription> button = ReturnButtonPage::DescribeElements();
    elements.insert(elements.end(), button.begin(), button.end());
    return elements;
}

void AlarmsPage::ApplyUnitChanges(const UnitChanges& changes) {
    // The tiles show every channel's status and the unit status.
    if (changes.AnyChannelStatus() || changes.unitStatus) {
        // Every channel is marked, not just the changed ones, because one redraw shows the
        // combined status of them all: a tile stays lit while any channel still has its alarm.
        for (int channel = 0; channel < kColumnCount; ++channel) {
            MarkStatusShown(State(), channel);
        }
        DrawTileStates();
    }
    // Runs for every change, also when no tile was redrawn, so that the base class can handle its
    // share.
    PanelPage::ApplyUnitChanges(changes);
}
