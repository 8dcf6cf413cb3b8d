#include "screens/AlarmsPage.h"

#include <QColor>
#include <QString>
#include <array>

#include "screens/AlarmTiles.h"
#include "screens/StatusBar.h"

namespace {

constexpr uint16_t kNoPicture = 0;

struct AlarmTile {
    uint16_t x;
    uint16_t y;
    const char* caption;
    uint16_t captionX;
    uint16_t captionY;
    uint16_t dimPicture;
    uint16_t litPicture;  // kNoPicture: the tile is never lit
};

constexpr uint16_t kTileWidth = 101;
constexpr uint16_t kTileHeight = 107;

// Tiles 1 to 8, in the order of AlarmTilesLit.
constexpr std::array<AlarmTile, kAlarmTileCount> kTiles{{
    {72, 50, "Max Temp Exceeded", 62, 160, 152, 153},
    {256, 50, "Min Temp Exceeded", 246, 160, 154, 155},
    {436, 50, "LED Module Fail", 438, 160, 148, 149},
    {623, 50, "Light Guide Not Present", 605, 160, 150, 151},
    {72, 200, "Comms Error", 82, 310, 146, kNoPicture},
    {256, 200, "Watchdog Timeout", 250, 310, 213, kNoPicture},
    {436, 200, "NVM Fail", 460, 310, 156, 210},
    {623, 200, "System Performance", 612, 310, 211, 212},
}};

// The light grey field with its dark rim that holds the tiles.
constexpr PictureRect kField{5, 29, 790, 312};
constexpr uint16_t kFieldPicture = 282;

const QColor kCaptionColour(105, 105, 105);

}  // namespace

void AlarmsPage::DrawAlarmsPage() {
    Paint().DrawLayer(PageId::Alarms(), [this] {
        Paint().DrawPageBackground();
        DrawFrame();
    });
    DrawStatusBar(Paint(), State());
    DrawTileStates();
}

void AlarmsPage::DrawFrame() {
    Canvas& canvas = Paint();
    canvas.DrawPictureAt(kFieldPicture, kField);
    for (const AlarmTile& tile : kTiles) {
        canvas.DrawSkinBitmap(tile.dimPicture, tile.x, tile.y, kTileWidth, kTileHeight);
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
        if (tile.litPicture == kNoPicture) {
            continue;
        }
        Paint().DrawSkinBitmap(lit[index] ? tile.litPicture : tile.dimPicture, tile.x, tile.y,
                               kTileWidth, kTileHeight);
    }
}

void AlarmsPage::ApplyUnitChanges(const UnitChanges& changes) {
    // The tiles show every channel's status and the unit status.
    if (changes.AnyChannelStatus() || changes.unitStatus) {
        for (int channel = 0; channel < kColumnCount; ++channel) {
            MarkStatusShown(State(), channel);
        }
        DrawTileStates();
    }
    PanelPage::ApplyUnitChanges(changes);
}
