// Page 1, the main page: six channel columns (name, intensity readout, up and down arrows, the
// slider with its scale captions, the on/off switch) and the bottom bar. Its hit table, its
// drawing, its description for screen readers and its actions live in MainPage.cpp, in that
// order.
#pragma once

#include <QString>
#include <cstdint>

#include "screens/PanelPage.h"

enum class SwitchLook { Off, On };

// IntensityChanged's flag: whether the change came from the slider itself (which then stays
// where it is) or from elsewhere (the slider follows the intensity).
enum class KeepSlider { No = 0, Yes = 1 };

class MainPage final : public PanelPage {
public:
    explicit MainPage(PageContext& context);

    static HitTable MainPageHitTable();

    HitTable Hits() const override { return MainPageHitTable(); }
    void Draw() override { DrawMainPage(); }
    void DrawOwnLook(uint16_t hit, ElementLook look) override;
    void AfterRestore(uint16_t hit) override;
    void Release(uint16_t hit) override { HandleMainPageRelease(hit); }
    // On a column: Up and Down as its arrows, Page Up and Page Down by 5 %, Home to 100 %,
    // End to the lowest intensity; a digit on the readout opens its entry dialog, the digit
    // typed into it as the first character of the new value.
    bool OnKey(int key, uint16_t focused) override;
    void ApplyUnitChanges(const UnitChanges& changes) override;
    // The sliders are the main page's own: they hide when another page shows.
    void Leave() override;

    // Creates the six sliders, each wired to ApplySliderIntensity; they show when the page is
    // drawn.
    void CreateSliders();

    // Drawing.
    void DrawMainPage();
    // The on/off switch of the column of hit id 6k + 5: the rocker, or the TRIGGERED plate
    // while the channel is under trigger control. Any other hit id draws nothing.
    void DrawOnOffSwitch(uint16_t hitId, SwitchLook look);
    // The name field and name of a column, for a channel that is available.
    void RedrawChannelName(int column);
    // The readout field and, for an available channel, its text.
    void RedrawChannelIntensity(int column);
    // Brings a column's slider (unless kept) and readout in line with its channel's
    // intensity, and stores the intensity of an available channel.
    void IntensityChanged(KeepSlider keep, int column);
    // The same without storing: for an intensity the action has stored already.
    void ShowIntensity(KeepSlider keep, int column);

    // Actions.
    void HandleMainPageRelease(uint16_t hit);
    // The notification of column k's slider: its position becomes the channel's intensity.
    void ApplySliderIntensity(int column);

protected:
    std::vector<ElementDescription> DescribeElements() const override;

private:
    ChannelRecord& ChannelOfColumn(int column);
    void DrawChannelIntensityText(int column);
    void EditChannelName(int column);
    // `typed`: the first characters of the new value, typed before the dialog opened.
    void EnterChannelIntensity(int column, const QString& typed = {});
    void StepChannelIntensity(int column, uint16_t intensity);
    void SwitchChannel(int column);
};
