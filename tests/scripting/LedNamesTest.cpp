// How a script names an LED: channel, wavelength or name, matched among the LEDs whose module
// is present, and never guessed when a text fits two of them.
#include <gtest/gtest.h>

#include <QJsonDocument>

#include "model/ChannelName.h"
#include "scripting/LedNames.h"

namespace {

// Wavelengths 385, 470, 470, 560, 630, 0 by channel; channel 5 has no module; names as given.
PanelState UnitWithNames(const std::array<const char*, 6>& names) {
    PanelState state;
    state.InitialiseValues();
    const uint16_t wavelengths[] = {385, 470, 470, 560, 630, 0};
    for (int channel = 0; channel < kColumnCount; ++channel) {
        ChannelRecord& record = state.Channel(channel);
        record.wavelength = wavelengths[channel];
        record.status = channel == 5 ? 0 : ChannelStatus::ModulePresent | ChannelStatus::Available;
        SetChannelName(record, QString::fromUtf8(names[static_cast<size_t>(channel)]));
    }
    return state;
}

struct NameCase {
    const char* led;  // as JSON
    int channel;      // -1: refused with `error`
    int error;
};

class LedNames : public testing::TestWithParam<NameCase> {};

TEST_P(LedNames, NameOneLedOrAreRefused) {
    const PanelState state = UnitWithNames({"UV", "GFP", "385", "Red", "Far Red", "Ghost"});
    const NameCase& c = GetParam();
    const QJsonValue led = QJsonDocument::fromJson(QByteArray("[") + c.led + "]").array().at(0);
    const std::variant<int, control::Error> found = ResolveLed(state, led);
    if (c.channel >= 0) {
        ASSERT_TRUE(std::holds_alternative<int>(found))
            << std::get<control::Error>(found).message.toStdString();
        EXPECT_EQ(std::get<int>(found), c.channel);
    } else {
        ASSERT_TRUE(std::holds_alternative<control::Error>(found));
        EXPECT_EQ(std::get<control::Error>(found).code, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, LedNames,
    testing::Values(
        NameCase{"0", 0, 0}, NameCase{"5", 5, 0},  // a channel, module or not
        NameCase{"6", -1, control::kUnknownLed}, NameCase{"-1", -1, control::kUnknownLed},
        NameCase{"1.5", -1, control::kInvalidParams}, NameCase{"true", -1, control::kInvalidParams},
        NameCase{"null", -1, control::kInvalidParams}, NameCase{R"("560")", 3, 0},
        NameCase{R"("560nm")", 3, 0}, NameCase{R"(" 560 NM ")", 3, 0}, NameCase{R"("GFP")", 1, 0},
        NameCase{R"("Far Red")", 4, 0},
        // Names are matched as the panel shows them, case and all.
        NameCase{R"("gfp")", -1, control::kUnknownLed},
        // Two modules of 470 nm.
        NameCase{R"("470")", -1, control::kAmbiguousLed},
        // Channel 0 is 385 nm; channel 2 is named "385".
        NameCase{R"("385")", -1, control::kAmbiguousLed}, NameCase{R"("UV")", 0, 0},
        // Channel 5 has no module: its name and wavelength name nothing.
        NameCase{R"("Ghost")", -1, control::kUnknownLed},
        NameCase{R"("0")", -1, control::kUnknownLed}, NameCase{R"("")", -1, control::kUnknownLed}),
    [](const testing::TestParamInfo<NameCase>& param) {
        return "Case" + std::to_string(param.index);
    });

TEST(LedNamesAmbiguous, TheErrorListsTheLedsThatFit) {
    const PanelState state = UnitWithNames({"UV", "GFP", "385", "Red", "Far Red", "Ghost"});
    const auto found = ResolveLed(state, QStringLiteral("470nm"));
    ASSERT_TRUE(std::holds_alternative<control::Error>(found));
    EXPECT_EQ(std::get<control::Error>(found).data["channels"], (QJsonArray{1, 2}));
}

TEST(LedLabels, WavelengthAndAName) {
    PanelState state = UnitWithNames({"", "GFP", "470nm", "560 nm", "  ", "x"});
    EXPECT_EQ(LedLabel(state.Channel(0)), QStringLiteral("385 nm"));
    EXPECT_EQ(LedLabel(state.Channel(1)), QStringLiteral("470 nm GFP"));
    EXPECT_EQ(LedLabel(state.Channel(2)), QStringLiteral("470 nm"));
    EXPECT_EQ(LedLabel(state.Channel(3)), QStringLiteral("560 nm"));
    EXPECT_EQ(LedLabel(state.Channel(4)), QStringLiteral("630 nm"));
}

}  // namespace
