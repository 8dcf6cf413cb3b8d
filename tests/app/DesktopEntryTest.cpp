// The desktop entry a panel belongs to, and the X11 instance name that ties its windows to it.
#include <gtest/gtest.h>

#include "app/DesktopEntry.h"

namespace {

// Checks which desktop entry name is chosen from the environment, and how that name gets into the
// program's arguments as -name. The first test sets or unsets NB800_DESKTOP_ENTRY for each case,
// asks for the name and puts the variable back. The second passes argument arrays with and without
// a -name of the user's own and compares the resulting lists.
struct EntryCase {
    const char* chosen;  // NB800_DESKTOP_ENTRY; nullptr: unset
    const char* entry;
};

class DesktopEntryChoice : public testing::TestWithParam<EntryCase> {};

TEST_P(DesktopEntryChoice, OnlyThePanelsOwnEntriesAreTaken) {
    // An unset variable also reads as an empty array, so wasSet is needed to restore it correctly.
    // The environment belongs to the whole process, and later tests would see a value left behind.
    const QByteArray previous = qgetenv("NB800_DESKTOP_ENTRY");
    const bool wasSet = qEnvironmentVariableIsSet("NB800_DESKTOP_ENTRY");
    if (GetParam().chosen == nullptr) {
        qunsetenv("NB800_DESKTOP_ENTRY");
    } else {
        qputenv("NB800_DESKTOP_ENTRY", GetParam().chosen);
    }
    EXPECT_EQ(DesktopEntryName(), QString::fromLatin1(GetParam().entry));
    if (wasSet) {
        qputenv("NB800_DESKTOP_ENTRY", previous);
    } else {
        qunsetenv("NB800_DESKTOP_ENTRY");
    }
}

// Anything but a known form gives the default entry: foreign names, path parts, a capital letter,
// even a trailing newline.
INSTANTIATE_TEST_SUITE_P(
    Entries, DesktopEntryChoice,
    testing::Values(EntryCase{nullptr, "nb800-control-panel"}, EntryCase{"", "nb800-control-panel"},
                    EntryCase{"nb800-control-panel-simulated", "nb800-control-panel-simulated"},
                    EntryCase{"firefox", "nb800-control-panel"},
                    EntryCase{"nb800-control-panel-../../x", "nb800-control-panel"},
                    EntryCase{"nb800-control-panel-Simulated", "nb800-control-panel"},
                    EntryCase{"nb800-control-panel-simulated\n", "nb800-control-panel"}));

// Expects a list ended by nullptr, as argv is, and leaves that entry out, since a std::string
// cannot be made from it.
std::vector<std::string> Strings(const std::vector<char*>& arguments) {
    EXPECT_EQ(arguments.back(), nullptr);
    return {arguments.begin(), arguments.end() - 1};
}

TEST(InstanceName, IsTheEntryUnlessTheUserNamedOne) {
    std::string program = "NB800ControlPanel";
    std::string style = "-style";
    std::string fusion = "fusion";
    std::string name = "-name";
    std::string mine = "mine";
    std::vector<std::string> storage;

    char* plain[] = {program.data(), style.data(), fusion.data()};
    EXPECT_EQ(
        Strings(ArgumentsNamingInstance(3, plain, QStringLiteral("nb800-control-panel"), storage)),
        (std::vector<std::string>{"NB800ControlPanel", "-style", "fusion", "-name",
                                  "nb800-control-panel"}));

    // The user's own -name wins: the arguments come back as they were, with no second -name added.
    char* named[] = {program.data(), name.data(), mine.data()};
    EXPECT_EQ(
        Strings(ArgumentsNamingInstance(3, named, QStringLiteral("nb800-control-panel"), storage)),
        (std::vector<std::string>{"NB800ControlPanel", "-name", "mine"}));
}

}  // namespace
