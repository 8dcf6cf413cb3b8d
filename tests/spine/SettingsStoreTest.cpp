/*
 * Checks the settings store against a real settings file in a temporary folder that is new for
 * each test. The tests work from either side: some write through the store and read the raw values
 * back with QSettings, others put a file there by hand and read it through the store. The second
 * kind covers content the store might not write itself, such as numbers out of range, lists and
 * overlong names.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <optional>

#include "model/SettingsStore.h"
#include "tests/spine/TemporarySettings.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // Writes the settings file by hand, as a user or another program might leave it.
    void WriteFile(const QByteArray& content) {
        // Folder and file name repeat the organisation and application names that
        // TemporarySettings sets. They have to change together, or the text written here lands
        // where the store does not look.
        const QString dir = settings.Path() + QStringLiteral("/Corvane Technologies Corp");
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile file(dir + QStringLiteral("/NB800ControlPanel.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Declared before `store` because members are built in this order: the paths already point at
    // the temporary folder when the store is made, and the folder outlives the store.
    TemporarySettings settings;
    SettingsStore store;
};

TEST_F(SettingsStoreTest, IntensitiesAndNamesRoundTripKeyedByWavelength) {
    store.WriteIntensity(470, 333);
    store.WriteIntensity(385, 0);
    store.WriteName(470, QStringLiteral("GFP"));

    EXPECT_EQ(store.ReadIntensity(470), std::optional<uint16_t>(333));
    EXPECT_EQ(store.ReadIntensity(385), std::optional<uint16_t>(0));  // 0 is a stored value
    EXPECT_EQ(store.ReadIntensity(560), std::nullopt);
    EXPECT_EQ(store.ReadName(470), QStringLiteral("GFP"));
    // Wavelength 385 has an intensity but no name. A missing name reads as an empty string,
    // whereas a missing intensity reads as nullopt.
    EXPECT_EQ(store.ReadName(385), QString());

    // Reading past the store pins the key names themselves; a wrong name used by both its writer
    // and its reader would pass the checks above.
    QSettings raw = TemporarySettings::Open();
    EXPECT_EQ(raw.value(QStringLiteral("Intensities/Intensity470")).toInt(), 333);
    EXPECT_EQ(raw.value(QStringLiteral("Names/Name470")).toString(), QStringLiteral("GFP"));
}

TEST_F(SettingsStoreTest, TriggerDataIsWrittenUnderItsSectionWithNumbersAsNumbers) {
    store.WriteTriggerOn(630, 12);
    store.WriteTriggerDelay(0, 3);
    store.WriteTriggerDelay(5, 0);
    QSettings raw = TemporarySettings::Open();
    raw.sync();
    EXPECT_EQ(raw.value(QStringLiteral("TriggerData/On630")).toInt(), 12);
    EXPECT_EQ(raw.value(QStringLiteral("TriggerData/Delay0")).toInt(), 3);
    EXPECT_EQ(raw.value(QStringLiteral("TriggerData/Delay5")).toInt(), 0);
}

// Each statement uses a store of its own that is gone at the semicolon, so no value can reach the
// reads through a store's members.
TEST_F(SettingsStoreTest, ValuesPersistAcrossStoreObjects) {
    SettingsStore{}.WriteIntensity(740, 1000);
    SettingsStore{}.WriteName(740, QStringLiteral("Far Red"));
    EXPECT_EQ(SettingsStore{}.ReadIntensity(740), std::optional<uint16_t>(1000));
    EXPECT_EQ(SettingsStore{}.ReadName(740), QStringLiteral("Far Red"));
}

// One line of a hand-written file: `stored` is the raw text after the equals sign, `read` what the
// store must make of it.
struct StoredIntensityCase {
    const char* name;
    const char* stored;  // nullptr: no value
    std::optional<uint16_t> read;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const StoredIntensityCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredIntensity : public SettingsStoreTest,
                        public ::testing::WithParamInterface<StoredIntensityCase> {};

// The section header is written in every case. "Missing" thus has a section without the key, while
// "Empty" has the key with nothing after the equals sign.
TEST_P(StoredIntensity, ReadsWhatThePanelMayTakeOverAndNothingElse) {
    QByteArray file = "[Intensities]\n";
    if (GetParam().stored != nullptr) {
        file += QByteArray("Intensity470=") + GetParam().stored + "\n";
    }
    WriteFile(file);
    EXPECT_EQ(store.ReadIntensity(470), GetParam().read);
}

// Several cases catch a reader that narrows to 16 bits before it checks the range. The low 16 bits
// of -1 and of 131071 (0x1FFFF) are both 65535, and 66036 - 65536 = 500 would pass for an ordinary
// intensity. 1000 is the highest value accepted and 1001 the first refused; the twenty nines do
// not fit even a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredIntensity,
    ::testing::Values(StoredIntensityCase{"Missing", nullptr, std::nullopt},
                      StoredIntensityCase{"Zero", "0", 0},
                      StoredIntensityCase{"Ordinary", "333", 333},
                      StoredIntensityCase{"Full", "1000", 1000},
                      StoredIntensityCase{"NothingStoredMarker", "65535", std::nullopt},
                      StoredIntensityCase{"MinusOneHasTheMarkerInItsLowBits", "-1", std::nullopt},
                      StoredIntensityCase{"MarkerInLowBitsOfALargerNumber", "131071", std::nullopt},
                      StoredIntensityCase{"JustAboveFull", "1001", std::nullopt},
                      StoredIntensityCase{"Absurd", "70000", std::nullopt},
                      StoredIntensityCase{"LowBitsInRangeButValueAbove", "66036", std::nullopt},
                      StoredIntensityCase{"Negative", "-5", std::nullopt},
                      StoredIntensityCase{"HugeNumber", "99999999999999999999", std::nullopt},
                      StoredIntensityCase{"Text", "bright", std::nullopt},
                      StoredIntensityCase{"Empty", "", std::nullopt},
                      StoredIntensityCase{"List", "1, 2", std::nullopt},
                      StoredIntensityCase{"Decimal", "33.3", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// QSettings' INI format reads an unquoted a,b,c as a list of three strings and the quoted "a,b" as
// one string. Both must come back as the text with its commas, and 123 as text too.
TEST_F(SettingsStoreTest, NamesAreReadAsTheirFirstEightCharactersWhateverIsStored) {
    WriteFile(
        "[Names]\n"
        "Name385=" +
        QByteArray(500, 'N') +
        "\n"
        "Name470=123\n"
        "Name560=\"a,b\"\n"
        "Name630=a,b,c\n"
        "Name740=\"\"\n");
    EXPECT_EQ(store.ReadName(385), QString(8, u'N'));
    EXPECT_EQ(store.ReadName(470), QStringLiteral("123"));
    EXPECT_EQ(store.ReadName(560), QStringLiteral("a,b"));
    EXPECT_EQ(store.ReadName(630), QStringLiteral("a,b,c"));
    EXPECT_EQ(store.ReadName(740), QString());
}

TEST_F(SettingsStoreTest, ANameIsCutByCharactersNotByHalvesOfOne) {
    // Seven letters and a character outside the basic plane, then more.
    const QString name =
        QStringLiteral("ABCDEFG") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("XYZ");
    store.WriteName(405, name);
    const QString read = store.ReadName(405);
    // The emoji takes two UTF-16 units, so the eight characters fill 7 + 2 = 9 units of the
    // QString. A cut at eight units would leave half a surrogate pair; counting in UCS-4 counts
    // whole characters.
    EXPECT_EQ(read.toUcs4().size(), 8);
    EXPECT_EQ(read, QStringLiteral("ABCDEFG") + QString::fromUcs4(U"\U0001F600"));
}

}  // namespace
