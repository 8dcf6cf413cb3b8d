/*
 * Runs the real panel against simulated units for a number of ticks and mixes in random unit
 * events, clicks, dialog entries and script requests, all drawn from one seeded generator. Run
 * makes sure that a panel is alive before each tick's steps, and any of those steps can end it, so
 * the later ones check Ended() again. Next to the panel, m_model records what should have been
 * stored, and StoreReachesFile decides whether a store belongs in it. The settings file is twice
 * replaced by a FIFO to see how failed saves are reported. The first failure stops the run;
 * without one, FinalChecks compares panel, unit and settings file.
 */
#include "tests/soak/SoakRun.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/PanelScripting.h"
#include "model/ChangeDetector.h"
#include "model/ChannelName.h"
#include "model/PageNumber.h"
#include "screens/IntensitySteps.h"
#include "screens/NumberEntry.h"
#include "screens/TextEntry.h"
#include "sim/ControlCommands.h"
#include "sim/SimSession.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/HitTable.h"

namespace {

// Main-page hit ids: column k has 6k + part; the bottom bar starts with EXIT.
constexpr uint16_t kPartsPerColumn = 6;
// PressAt splits a hit id with / and %: hit 20 is column 20 / 6 = 3 and part 20 % 6 = 2, that
// column's up arrow. Used as a whole id, as in PressElement(kUpArrowPart), a part means column 0.
constexpr uint16_t kNamePart = 0, kIntensityPart = 1, kUpArrowPart = 2, kDownArrowPart = 3;
// UserAction leaves this id out when it picks an element, so that runs last longer; a press at a
// random point can still land on it.
constexpr uint16_t kMainExit = 38;
constexpr uint16_t kMainTtlTrigger = 40;
// Trigger and grouping page ids used by the final phase.
constexpr uint16_t kReturnButton = 0;
// Leads from the trigger page to the grouping page in the final checks.
constexpr uint16_t kOtherPageButton = 1;
constexpr uint16_t kTimeoutDown = 10, kTimeoutUp = 11, kSequenceDown = 12, kSequenceUp = 13;
// Ids count per page: 10 is kGroupUp here and kTimeoutDown on the trigger page, so the right page
// must be open before one of them is pressed.
constexpr uint16_t kGroupDown = 9, kGroupUp = 10;

// EndPanel counts the panel's messages by these beginnings, so a changed wording in the panel has
// to be changed here too.
const QString kSaveFailure = QStringLiteral("Unable to save settings!");
const QString kNotFound = QStringLiteral("NIMBO/NB800 Device Not Found");

// Unit 0 as built in; unit 1 detached until an event attaches it, with other wavelengths.
constexpr const char* kScenario = R"({"units": [{}, {"serial": 77, "attached": false, "channels": [
    {"wavelength": 405, "range": [395, 415], "name": "405 violet"},
    {"wavelength": 450, "range": [440, 460]}, {"wavelength": 520, "range": [510, 530]},
    {"wavelength": 590, "range": [580, 600]}, {"wavelength": 660, "range": [650, 670]},
    {"wavelength": 780, "range": [770, 790], "intensity": 1000}]}]})";

// What the user types into the entry dialogs.
const std::array<const char*, 20> kNumberTexts{"50",
                                               "12.7",
                                               "0",
                                               "100",
                                               "100.1",
                                               "100.2",
                                               "4.9",
                                               "5",
                                               "150",
                                               "",
                                               "abc",
                                               "1..2",
                                               "99999999999999999999",
                                               "0.0",
                                               "7",
                                               "3",
                                               "65535",
                                               "70000",
                                               "2",
                                               "4"};
// Among them are an empty name, quotes, separators, a backslash, a tab and text outside ASCII. The
// emoji takes two char16_t units, so a cut by units could split it.
const std::array<const char16_t*, 14> kNames{
    u"UV",          u"Blue 470",   u"",         u"A very long LED name",
    u"@Variant(x)", u"\"quoted\"", u"a,b;c=d#", u"é ü ß",
    u"日本語",      u"😀x",         u" spaced ", u"\\back",
    u"tab\there",   u"@@"};

// Entry points the soak makes fail for a while.
const std::array<const char*, 17> kFailingCalls{"GetUnitStatus",
                                                "GetIntensityLevel",
                                                "DeviceActive",
                                                "SetIntensityLevel",
                                                "TurnONLEDs",
                                                "TurnOFFLEDs",
                                                "SetTTLTimeout",
                                                "SetTTLSequencing",
                                                "SetGrouping",
                                                "GetGrouping",
                                                "Connect",
                                                "GetUnitSerialNumber",
                                                "GetLEDName",
                                                "SetGroupingEnabled",
                                                "GetGroupingEnabled",
                                                "UpdateData",
                                                "GetSoftwareVersion"};

std::string Number(uint64_t value) {
    return std::to_string(value);
}

// Tests one bit, since a status can carry several flags at once. An unavailable channel's
// intensity is not expected in the settings file, while its name is.
bool Available(const ChannelRecord& record) {
    return (record.status & ChannelStatus::Available) != 0;
}

// Delivers the calls queued for objects of this thread at once, without a turn of the event loop.
// It is used where queued work must be finished before the next step, such as before the settings
// file is swapped or a panel's last writes are judged.
void FlushPendingWrites() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

}  // namespace

SoakRun::SoakRun(long long ticks, uint64_t seed) : m_ticks(ticks), m_seed(seed), m_random(seed) {
    m_settingsFile = m_folder.filePath(QStringLiteral("NB800ControlPanel.conf"));
    const QString scenario = m_folder.filePath(QStringLiteral("scenario.json"));
    {
        // The block closes the file, and so flushes it, before the session is given its path.
        QFile file(scenario);
        if (!file.open(QIODevice::WriteOnly) || file.write(kScenario) < 0) {
            // A failure recorded here keeps Run from making even one tick, because its loop needs
            // an empty m_failures.
            Fail("the scenario file cannot be written");
        }
    }
    nb800sim::SimConfig config;
    config.scenarioPath = scenario.toStdString();
    config.stateDir = m_folder.filePath(QStringLiteral("unit-state")).toStdString();
    // The session is shared by the whole process: UnitEvent and the final checks reach the units
    // through ProcessSession(). It must be in place before the first panel starts.
    nb800sim::ReplaceProcessSession(std::make_unique<nb800sim::SimSession>(config, std::cerr));
}

SoakRun::~SoakRun() {
    // The panel goes first, while the session with its simulated units still exists.
    m_life.reset();
    nb800sim::ReplaceProcessSession(nullptr);
}

void SoakRun::Note(const std::string& step) {
    m_recent.push_back("tick " + std::to_string(m_tick) + ": " + step);
    // Only the last 40 steps are kept, so a long run does not grow in memory and a failure shows
    // just what led up to it.
    if (m_recent.size() > 40) {
        m_recent.pop_front();
    }
}

void SoakRun::Fail(const std::string& failure) {
    std::string text = "tick " + std::to_string(m_tick) + ": " + failure;
    // Only the first failure lists the steps before it. Later ones, such as several differences
    // found by the final checks, add a single line each.
    if (m_failures.empty()) {
        text += "\n  the steps before it:";
        for (const std::string& step : m_recent) {
            text += "\n    " + step;
        }
    }
    m_failures.push_back(text);
}

// ---- Panel runs ---------------------------------------------------------------------------

void SoakRun::StartPanel() {
    ++m_counts.panelRuns;
    // Once per run, for the first panel started after a third of the ticks. With 9000 ticks, a
    // panel started at tick 2900 keeps its file even past tick 3000, and the next one gets the
    // FIFO.
    const bool fifo = !m_fifoUsed && m_tick >= m_ticks / 3;
    if (fifo) {
        // Done before the panel is built, so that it never sees the usable file.
        PutFifoInPlace();
        m_fifoUsed = true;
    }
    Note(fifo ? "panel started, its settings file a FIFO" : "panel started");
    m_life =
        std::make_unique<PanelLife>(m_settingsFile, m_folder.filePath(QStringLiteral("control")),
                                    [this](QDialog& dialog) { return RunDialog(dialog); });
    // From here on StoreReachesFile keeps this panel's stores out of the model.
    m_life->storesLost = fifo;
}

void SoakRun::EndPanel() {
    // Counted now, because the messages belong to m_life, which is destroyed below.
    const int reports = m_life->MessagesStartingWith(kSaveFailure);
    if (m_life->storesLost) {
        ++m_counts.fifoRuns;
        m_counts.fifoReports += reports;
        // Nothing can be stored: said once when the first change is to be stored, then never.
        if (reports > 1 || (m_life->storesTried > 0 && reports != 1)) {
            // No store and no report passes, as does one report for any number of stores; five
            // stores with no report, or with two, end up here.
            Fail("with the settings file a FIFO, " + std::to_string(reports) +
                 " save failure reports for " + std::to_string(m_life->storesTried) + " stores");
        }
    } else if (m_life->fileSwapped) {
        ++m_counts.swappedRuns;
        m_counts.swappedReports += reports;
        // The stores made meanwhile stay with the panel and reach the file once it is back.
        if (reports > 1 || (m_life->storesWhileSwapped > 0 && reports != 1)) {
            Fail("with a FIFO in the settings file's place for a while, " +
                 std::to_string(reports) + " save failure reports for " +
                 std::to_string(m_life->storesWhileSwapped) + " stores");
        }
    } else if (reports != 0) {
        Fail("a save failure was reported with a usable settings file");
    }
    // Closes because of a lost unit are no failure, since unit events detach units on purpose;
    // they are only counted.
    m_counts.lostUnitCloses += m_life->MessagesStartingWith(kNotFound);
    Note("panel ended after " + std::to_string(m_life->ticks) + " ticks");
    if (m_fifoInPlace && !m_life->storesLost) {
        // After a swap the stores held back must still reach the real file, so it returns before
        // the panel is destroyed. When the whole run had the FIFO, it stays until the panel is
        // gone, so that none of the lost stores slips into the file.
        PutFileBack();  // before the panel's last flush
    }
    m_life.reset();
    // Carries out what the panel's destruction may have left queued, before the file changes place
    // below.
    FlushPendingWrites();
    if (m_fifoInPlace) {
        PutFileBack();
    }
}

// Leaves a live panel in m_life. One that has ended, by EXIT or otherwise, is first judged and
// cleared away by EndPanel, so each panel's messages are checked once.
void SoakRun::EnsurePanel() {
    if (m_life && !m_life->Ended()) {
        return;
    }
    if (m_life) {
        EndPanel();
    }
    StartPanel();
}

void SoakRun::PutFifoInPlace() {
    // The C calls below take the file name as bytes in the system's encoding, not as a QString.
    const QByteArray file = QFile::encodeName(m_settingsFile);
    // The rename must come first, because mkfifo refuses a path that exists. If no settings file
    // has been written yet, the rename does nothing and the FIFO is made all the same.
    std::rename(file.constData(), (file + ".kept").constData());
    if (::mkfifo(file.constData(), 0600) != 0) {
        Fail("could not make the FIFO");
    }
    m_fifoInPlace = true;
}

void SoakRun::SwapSettingsFile() {
    // Once per run and under a living panel, unlike the FIFO that StartPanel puts in place. With
    // 9000 ticks it happens from tick 6000 on, and never while the other FIFO is there.
    if (!m_swapUsed && m_tick >= 2 * m_ticks / 3 && !m_fifoInPlace && !m_life->Ended()) {
        // Writes queued so far belong to the real file, so they are made before it moves away.
        FlushPendingWrites();
        PutFifoInPlace();
        m_swapUsed = true;
        // If the panel or the run ends sooner, EndPanel puts the file back. m_fifoInPlace is then
        // false, and the tick stored here passes without effect.
        m_swapEnd = m_tick + 2000;
        m_life->fileSwapped = true;
        Note("a FIFO takes the settings file's place");
    } else if (m_tick == m_swapEnd && m_fifoInPlace && !m_life->storesLost) {
        PutFileBack();
        Note("the settings file is back");
    }
}

// Call this once a store is known to have been made, as the call itself counts it for EndPanel.
// The result says whether the model should record the store. During a swap it is still true,
// because the panel keeps such stores and writes them once the file is back.
bool SoakRun::StoreReachesFile() {
    ++m_life->storesTried;
    if (m_fifoInPlace && !m_life->storesLost) {
        ++m_life->storesWhileSwapped;
    }
    return !m_life->storesLost;
}

void SoakRun::PutFileBack() {
    const QByteArray file = QFile::encodeName(m_settingsFile);
    // The FIFO is removed on its own, since there may be no kept file whose rename would replace
    // it. In that case no settings file is left, just as before.
    std::remove(file.constData());
    std::rename((file + ".kept").constData(), file.constData());
    m_fifoInPlace = false;
}

// ---- Ticks, events, actions ---------------------------------------------------------------

void SoakRun::Tick() {
    CNB800ControlPanelDlg& panel = m_life->Panel();
    PanelState& state = panel.State();
    // Remembered before the timer runs, because the timer can change the page. Shown intensities
    // are compared only if the main page was open both before and after.
    const bool onMainPage = state.m_page == PageId::Main();
    std::array<uint16_t, kColumnCount> shownBefore{};
    for (size_t c = 0; c < shownBefore.size(); ++c) {
        shownBefore[c] = state.m_channelsShown[0][c].intensity;
    }
    // Set anew for each tick, so that a question asked during it can be answered either way.
    m_life->messages.answerToQuestions = Chance(2) ? MessageAnswer::Yes : MessageAnswer::No;
    // Can end the panel, for example when its unit is gone; hence the check of Ended() below.
    panel.OnTimer();
    ++m_life->ticks;
    FlushPendingWrites();
    if (m_life->Ended() || !onMainPage || state.m_page != PageId::Main()) {
        return;
    }
    NoteShownIntensityStores(shownBefore);
}

// The main page stores an intensity of an available channel that it drew afresh after the poll
// (or a script) changed it (a read at connect leaves every intensity not shown yet, which
// stores nothing).
void SoakRun::NoteShownIntensityStores(const std::array<uint16_t, kColumnCount>& shownBefore) {
    const PanelState& state = m_life->Panel().State();
    for (size_t c = 0; c < shownBefore.size(); ++c) {
        const ChannelRecord& record = state.m_channels[0][c];
        const uint16_t shown = state.m_channelsShown[0][c].intensity;
        // If 500 was shown before and 620 is shown now, a store of 620 is expected. An unchanged
        // value, or one reset to kIntensityNotShown, expects none.
        if (shown != shownBefore[c] && shown != kIntensityNotShown && Available(record)) {
            if (StoreReachesFile()) {
                m_model.StoreIntensity(record.wavelength, shown);
            }
        }
    }
}

void SoakRun::UnitEvent() {
    std::vector<std::string> args;
    if (Chance(4)) {
        args = {"unit", Chance(3) ? "2" : "1"};
    }
    const std::string channel = Number(Pick(6));
    // Cases 0 to 11 have one kind of event each; 12 and 13 both reach the default, which makes
    // failing calls twice as likely as any other kind.
    switch (Pick(14)) {
        case 0:
            args.insert(args.end(), {"attach", Number(Pick(3))});
            break;
        case 1:
            args.insert(args.end(), {"detach", Number(Pick(3))});
            break;
        case 2:
            args.insert(args.end(), {"lightguide", Chance(4) ? "out" : "in"});
            break;
        case 3:
            args.insert(args.end(), {"knob", Chance(2) ? "lock" : "unlock"});
            break;
        case 4:
            args.insert(args.end(),
                        {"status", Chance(2) ? "set" : "clear", Chance(2) ? "nvm" : "performance"});
            break;
        case 5: {
            const std::array<const char*, 5> alarms{"current", "temperature", "nvm", "adc", "type"};
            args.insert(args.end(), {"alarm", channel, Chance(3) ? "set" : "clear",
                                     alarms[Pick(alarms.size())]});
            break;
        }
        case 6:
            args.insert(args.end(), {"trigger", channel, Chance(3) ? "1" : "0"});
            break;
        case 7:
            args.insert(args.end(), {"module", channel, Chance(5) ? "out" : "in"});
            break;
        case 8:
            args.insert(args.end(), {"available", channel, Chance(5) ? "no" : "yes"});
            break;
        case 9:
            args.insert(args.end(), {"led", channel, Chance(2) ? "on" : "off"});
            break;
        // A normal reading lies between 0 and 1000. The faulty one goes from 1001 to 1001 + 64534
        // = 65535, the largest value that 16 bits hold.
        case 10:
            // Now and then a faulty reading above 1000.
            args.insert(args.end(), {"intensity", channel,
                                     Number(Chance(10) ? 1001 + Pick(64535) : Pick(1001))});
            break;
        case 11:
            args.insert(args.end(), {"ttl"});
            break;
        default:
            // Mostly a few failures, now and then more than any retry outlasts.
            args.insert(args.end(), {"fail", kFailingCalls[Pick(kFailingCalls.size())],
                                     Number(Chance(8) ? 25 : 1 + Pick(5))});
            break;
    }
    const nb800sim::CommandResult result =
        nb800sim::RunCommand(nb800sim::ProcessSession().Units(), args);
    // A refused command is no failure of the soak, since random arguments need not fit the unit's
    // state. It is counted apart and noted with its reason.
    ++(result.ok ? m_counts.events : m_counts.refusedEvents);
    std::string line = "unit event:";
    for (const std::string& arg : args) {
        line += ' ' + arg;
    }
    Note(line + (result.ok ? "" : " (refused: " + result.error + ")"));
}

void SoakRun::UserAction() {
    ++m_counts.actions;
    Page* page = m_life->Panel().Dispatcher().CurrentPage();
    if (page == nullptr) {
        return;
    }
    // On the main page 0 and 1 move a slider, 2 and 3 press a random point and 4 to 19 press an
    // element. On other pages 0 and 1 press a random point too.
    const uint64_t kind = Pick(20);
    if (kind < 2 && m_life->Panel().State().m_page == PageId::Main()) {
        MoveSlider();
    } else if (kind < 4) {
        // Anywhere in the window, on an element or not.
        PressAt(static_cast<int>(Pick(Surface::kWidth)), static_cast<int>(Pick(Surface::kHeight)),
                !Chance(4));
    } else {
        const HitTable hits = page->Hits();
        std::vector<uint16_t> ids;
        for (size_t id = 0; id < hits.size(); ++id) {
            const bool exit = m_life->Panel().State().m_page == PageId::Main() && id == kMainExit;
            // The index is the hit id, and an entry without width is no element that could be
            // pressed.
            if (hits[id].hit.right > hits[id].hit.left && !exit) {
                ids.push_back(static_cast<uint16_t>(id));
            }
        }
        // A page without elements is left alone, as Pick needs at least one value to choose from.
        if (!ids.empty()) {
            PressElement(ids[Pick(ids.size())]);
        }
    }
}

// The id must belong to the page that is open now, and its rectangle must be at least 2 wide and 2
// high, or Pick would get no range.
void SoakRun::PressElement(uint16_t hit) {
    const HitTable hits = m_life->Panel().Dispatcher().CurrentPage()->Hits();
    const HitRect& rect = hits[hit].hit;
    // Keeps the point off the edges: with left 10 and right 20, Pick(9) gives 0 to 8, so x lies
    // between 11 and 19.
    const int x =
        rect.left + 1 + static_cast<int>(Pick(static_cast<uint64_t>(rect.right - rect.left - 1)));
    const int y =
        rect.top + 1 + static_cast<int>(Pick(static_cast<uint64_t>(rect.bottom - rect.top - 1)));
    PressAt(x, y, true);
}

void SoakRun::PressAt(int x, int y, bool release) {
    CNB800ControlPanelDlg& panel = m_life->Panel();
    PanelState& state = panel.State();
    // Page, hit, channel and intensity are taken before the press, since the press can change the
    // page and the values it started from.
    const PageId page = state.m_page;
    const uint16_t hit = FindHit(panel.Dispatcher().CurrentPage()->Hits(), x, y);
    Note("press at " + std::to_string(x) + "," + std::to_string(y) + " on page " +
         std::to_string(PageNumber::Of(page)) + " (hit " + std::to_string(hit) + ")" +
         (release ? "" : ", let go outside the window"));
    // Ids from kColumnCount * 6 upwards are not in a column, so the split into column and part
    // means nothing for them.
    const bool mainColumn = page == PageId::Main() && hit < kColumnCount * kPartsPerColumn;
    const int column = hit / kPartsPerColumn;
    const uint16_t part = hit % kPartsPerColumn;
    // Channel 0 only serves as a valid index when no column was hit; the return after the press
    // comes before it could count as a store.
    const uint8_t channel = mainColumn ? state.ChannelAt(column) : 0;
    const uint16_t intensityBefore = state.Channel(channel).intensity;
    // Intensities are held in tenths of a percent and the entry dialog works in percent: 127
    // becomes 12.7.
    m_entryValue = static_cast<float>(intensityBefore) / 10.0f;
    // If the press opens a number entry, RunDialog runs inside the calls below and overwrites both
    // values. Without a dialog this stays false.
    m_entryStored = false;

    panel.Dispatcher().OnLButtonDown(x, y);
    if (!release) {
        // A press that is not released here expects no store, so the model is left as it is.
        return;
    }
    panel.Dispatcher().OnLButtonUp();
    FlushPendingWrites();
    if (!mainColumn || m_life->Ended()) {
        return;
    }
    // What the main page stored: a name always; an intensity of an available channel after an
    // arrow, or after an entry that gave one.
    const ChannelRecord& record = state.Channel(channel);
    // The record refers to the panel's live data, so it already holds the name and intensity after
    // the press.
    bool intensityStored = false;
    if (part == kNamePart) {
        if (StoreReachesFile()) {
            m_model.StoreName(record.wavelength, ChannelNameText(record));
        }
    } else if (part == kUpArrowPart || part == kDownArrowPart) {
        intensityStored = Available(record);
    } else if (part == kIntensityPart) {
        // IntensityAfterEntry judges the value left by the dialog against the one before the
        // press, so a cancelled or refused entry need not count as a store.
        intensityStored =
            IntensityAfterEntry(m_entryValue, m_entryStored, intensityBefore) && Available(record);
    }
    if (intensityStored) {
        if (StoreReachesFile()) {
            // A faulty reading can leave the record above kHighestIntensity; the file is expected
            // to hold the limit instead.
            m_model.StoreIntensity(record.wavelength,
                                   std::min(record.intensity, kHighestIntensity));
        }
    }
}

void SoakRun::MoveSlider() {
    CNB800ControlPanelDlg& panel = m_life->Panel();
    PanelState& state = panel.State();
    const int column = static_cast<int>(Pick(kColumnCount));
    CMainSliderCtrl* slider = panel.Sliders().Slider(column);
    // A column without a visible slider cannot be clicked by a user, so the action is dropped.
    if (slider == nullptr || slider->isHidden()) {
        return;
    }
    const uint8_t channel = state.ChannelAt(column);
    // Columns and channels can differ: the slider is found by column, the shown intensities by
    // channel.
    const uint16_t shownBefore = state.m_channelsShown[0][channel].intensity;
    // In the middle across and at a random height from 0 to height - 1, so the point is always on
    // the widget.
    const QPoint at(slider->width() / 2,
                    static_cast<int>(Pick(static_cast<uint64_t>(slider->height()))));
    Note("slider " + std::to_string(column) + " clicked at y " + std::to_string(at.y()));
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    FlushPendingWrites();
    const ChannelRecord& record = state.Channel(channel);
    const uint16_t shown = state.m_channelsShown[0][channel].intensity;
    // A click that leaves the shown intensity as it was is not expected to store anything.
    if (shown != shownBefore && Available(record)) {
        if (StoreReachesFile()) {
            m_model.StoreIntensity(record.wavelength, std::min(shown, kHighestIntensity));
        }
    }
}

// Stands in for the user whenever the panel opens a dialog: it fills in the field, clicks and
// returns the result without waiting in an event loop. The values of a number entry go back to
// PressAt through m_entryValue and m_entryStored.
int SoakRun::RunDialog(QDialog& dialog) {
    ++m_counts.dialogs;
    // The dialog has to be visible, because press() below clicks nothing in a closed one.
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>();
    // The check for visibility lets a second press follow blindly: after an accepted OK the dialog
    // is closed, and "cancel" cannot change its result.
    auto press = [&dialog](const char* name) {
        if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
            button != nullptr && dialog.isVisible()) {
            button->click();
        }
    };
    if (auto* number = dynamic_cast<NumberEntry*>(&dialog)) {
        const char* text = kNumberTexts[Pick(kNumberTexts.size())];
        const bool confirm = !Chance(5);
        Note(std::string("number entry: \"") + text + (confirm ? "\", OK" : "\", Cancel"));
        if (edit != nullptr) {
            edit->setText(QString::fromUtf8(text));
        }
        press(confirm ? "ok" : "cancel");
        press("cancel");  // a refused entry leaves the dialog open
        // Read after the dialog has closed, so it is the value it ended with, even if the text
        // typed was refused.
        m_entryValue = number->m_decimalValue;
        m_entryStored = number->ValueStored();
    } else if (dynamic_cast<CTextEntry*>(&dialog) != nullptr) {
        const QString name = QString::fromUtf16(kNames[Pick(kNames.size())]);
        const std::array<const char*, 3> buttons{"ok", "cancel", "useWavelength"};
        // Pick(4) % 3 turns 0, 1, 2, 3 into 0, 1, 2, 0, so "ok" is drawn as often as the other two
        // together.
        const char* button = buttons[Pick(4) % 3];
        Note("name entry: \"" + name.toStdString() + "\", " + button);
        if (edit != nullptr) {
            edit->setText(name);
        }
        press(button);
        press("cancel");
    }
    // Catches dialogs of other kinds and any that the buttons did not close, so that none stays
    // open over the panel.
    if (dialog.isVisible()) {
        dialog.reject();
    }
    return dialog.result();
}

// ---- Scripts ------------------------------------------------------------------------------

namespace {

// How scripts name LEDs: channels, wavelengths and names of unit 0, and some that fit nothing.
const std::array<const char*, 9> kScriptLeds{
    "0", "5", "7", R"("470")", R"("635nm")", R"("385nm UV")", R"("550 nm")", R"("nope")", "1.5"};
// JSON strings with their quotes, pasted into a request unchanged. The \n is a backslash and an n
// here, so the name gets a line break while the request stays on one line.
const std::array<const char*, 6> kScriptNames{R"("GFP")",       R"("")",     R"("Ünïcödé")",
                                              R"("123456789")", R"("a\nb")", R"("€")"};
// Lines that are no valid request: each is answered with id null.
const std::array<const char*, 5> kGarbage{
    "not json", R"({"jsonrpc":"2.0"})", "[1,2]",
    "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xC3\x28\"}",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"};
// The first four are JSON-RPC's own codes and the others lie in the range it leaves to servers.
// Its internal error, -32603, is not listed, so such an answer fails the soak.
const std::array<int, 15> kErrorCodes{-32700, -32600, -32601, -32602, -32000,
                                      -32001, -32002, -32003, -32004, -32005,
                                      -32006, -32007, -32008, -32009, -32010};

// Gives a JSON array of count numbers, each below values: draws of 10, 3 and 8 with values 8
// become [2,3,0].
std::string Table(std::mt19937_64& random, int count, uint64_t values) {
    std::string list = "[";
    for (int n = 0; n < count; ++n) {
        list += (n == 0 ? "" : ",") + std::to_string(random() % values);
    }
    return list + "]";
}

}  // namespace

std::string SoakRun::ScriptLine(long long id, std::string& method, bool& setsIntensity,
                                bool& setsName) {
    std::string params = "{}";
    const std::string led = kScriptLeds[Pick(kScriptLeds.size())];
    // Four of the twelve numbers lead to led.set, the one request here whose stores the model has
    // to follow.
    switch (Pick(12)) {
        case 0:
            method = "unit.status";
            break;
        case 1:
            method = "unit.describe";
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            method = "led.set";
            params = R"({"led":)" + led;
            if (Chance(2)) {
                setsIntensity = true;
                // Tenths of a percent from 0 to 110.0, now and then with a second decimal.
                const uint64_t tenths = Pick(1101);
                // 853 becomes 85.3, or 85.35 with the second decimal. Values above 1000 ask for
                // more than 100 percent, so the panel's handling of them is tried too.
                params += R"(,"intensity":)" + std::to_string(tenths / 10) + "." +
                          std::to_string(tenths % 10) + (Chance(10) ? "5" : "");
            }
            if (Chance(3)) {
                params += std::string(R"(,"on":)") + (Chance(2) ? "true" : "false");
            }
            if (Chance(4)) {
                setsName = true;
                params += std::string(R"(,"name":)") + kScriptNames[Pick(kScriptNames.size())];
            }
            params += "}";
            break;
        }
        case 6:
            method = "leds.switch";
            // The same LED can be named in both lists, for instance "5" for on and a drawn 5 for
            // off.
            params = R"({"on":[)" + led + R"(],"off":[)" + std::to_string(Pick(6)) + "]}";
            break;
        case 7:
            method = "trigger.set";
            // Sequence entries run from 0 to 7 and time-outs from 0 to 11, six of each, one per
            // channel.
            params = Chance(2) ? R"({"sequence":)" + Table(m_random, 6, 8) + "}"
                               : R"({"timeouts":)" + Table(m_random, 6, 12) + "}";
            break;
        case 8:
            method = "grouping.set";
            // Now and then one channel in two groups.
            params = R"({"groups":[[)" + std::to_string(Pick(6)) + "],[],[" +
                     std::to_string(Pick(6)) + R"(],[]],"enabled":)" +
                     (Chance(2) ? "true" : "false") + "}";
            break;
        case 9:
            method = Chance(2) ? "trigger.get" : "grouping.get";
            break;
        case 10:
            // After a subscription the connection also carries notifications, which ScriptAnswer
            // has to skip.
            method = Chance(2) ? "events.subscribe" : "no.such.method";
            break;
        default:
            // The empty method tells ScriptRequest that the answer must carry a null id, since the
            // line has no usable one.
            method.clear();
            return kGarbage[Pick(kGarbage.size())];
    }
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
           R"(","params":)" + params + "}";
}

std::string SoakRun::ScriptAnswer(long long id) {
    QElapsedTimer clock;
    clock.start();
    // Waits at most five seconds. A connection that closes, as when the panel ends, stops the wait
    // early and gives an empty answer.
    while (clock.elapsed() < 5000 && m_script->state() == QLocalSocket::ConnectedState) {
        while (m_script->canReadLine()) {
            const std::string line = m_script->readLine().trimmed().toStdString();
            // Parsing without exceptions turns bad text into a value that is no object, so it is
            // reported below like any other wrong answer.
            const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
            if (answer.is_object() && answer.contains("method")) {
                continue;  // a notification of the unit's changes
            }
            // An answer must have either a result or an error. The two tests are equal when both
            // or neither are there.
            if (!answer.is_object() || answer.value("jsonrpc", "") != "2.0" ||
                answer.contains("result") == answer.contains("error")) {
                Fail("a script got an answer that is no JSON-RPC answer: " + line);
                return {};
            }
            // A negative id stands for a line without a valid request, which is answered with id
            // null.
            const nlohmann::json expected = id < 0 ? nlohmann::json() : nlohmann::json(id);
            if (answer["id"] != expected) {
                Fail("a script got the answer to another request: " + line);
                return {};
            }
            return line;
        }
        // Panel and script share this thread, so the panel can read the request and write its
        // answer only while events are processed here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return {};
}

void SoakRun::ScriptRequest() {
    CNB800ControlPanelDlg& panel = m_life->Panel();
    if (!panel.Scripting().Listening()) {
        return;  // until the unit is read
    }
    // A panel that has ended closes the old connection, so the next one needs a new socket. Now
    // and then a working connection is replaced as well.
    if (!m_script || m_script->state() != QLocalSocket::ConnectedState || Chance(50)) {
        m_script = std::make_unique<QLocalSocket>();
        m_script->connectToServer(panel.Scripting().SocketPath());
        if (!m_script->waitForConnected(1000)) {
            Fail("a script cannot connect to the panel");
            return;
        }
    }
    PanelState& state = panel.State();
    // Taken before the request, as in Tick: while the answer is awaited, the main page may redraw
    // intensities and store them.
    const bool onMainPage = state.m_page == PageId::Main();
    std::array<uint16_t, kColumnCount> shownBefore{};
    for (size_t c = 0; c < shownBefore.size(); ++c) {
        shownBefore[c] = state.m_channelsShown[0][c].intensity;
    }
    std::string method;
    bool setsIntensity = false;
    bool setsName = false;
    // Each request gets a number of its own, so a late answer to an earlier one is recognised.
    const long long id = ++m_scriptId;
    const std::string line = ScriptLine(id, method, setsIntensity, setsName);
    Note("script: " + line);
    ++m_counts.scriptRequests;
    m_script->write(QByteArray::fromStdString(line) + '\n');
    const std::string answerLine = ScriptAnswer(method.empty() ? -1 : id);
    if (answerLine.empty()) {
        // An empty answer is no new failure if ScriptAnswer has already recorded one, or if the
        // panel ended while the script waited.
        if (m_failures.empty() && !m_life->Ended()) {
            Fail("a script's request went unanswered");
        }
        return;
    }
    FlushPendingWrites();
    const nlohmann::json answer = nlohmann::json::parse(answerLine);
    if (answer.contains("error")) {
        ++m_counts.scriptRefusals;
        const int code = answer["error"].value("code", 0);
        // A refusal with a known code is fine, since many requests are made to be refused; it only
        // has to be one of the listed codes.
        if (std::find(kErrorCodes.begin(), kErrorCodes.end(), code) == kErrorCodes.end()) {
            Fail("a script got an error of no known code: " + answerLine);
        }
    } else if (method == "led.set") {
        // Stored as a click stores it: an available channel's intensity, any channel's name.
        const ChannelRecord& record = state.Channel(answer["result"].value("channel", 0));
        // StoreReachesFile comes last because calling it counts a store, which must not happen for
        // an unavailable channel.
        if (setsIntensity && Available(record) && StoreReachesFile()) {
            m_model.StoreIntensity(record.wavelength,
                                   std::min(record.intensity, kHighestIntensity));
        }
        if (setsName && StoreReachesFile()) {
            m_model.StoreName(record.wavelength, ChannelNameText(record));
        }
    }
    // The same change may be noted a second time here. That does no harm, as EndPanel only asks
    // whether the store counts are above zero.
    if (!m_life->Ended() && onMainPage && state.m_page == PageId::Main()) {
        NoteShownIntensityStores(shownBefore);
    }
}

// ---- The run and the final checks -----------------------------------------------------------

std::vector<std::string> SoakRun::Run() {
    for (m_tick = 0; m_tick < m_ticks && m_failures.empty(); ++m_tick) {
        // Comes first, since SwapSettingsFile and the steps after it use m_life without testing it
        // for null.
        EnsurePanel();
        SwapSettingsFile();
        if (Chance(40)) {
            // Needs no check of the panel, as it acts on the simulated units alone; the panel
            // learns of the change by itself.
            UnitEvent();
        }
        if (Chance(12) && !m_life->Ended()) {
            UserAction();
        }
        if (Chance(25) && !m_life->Ended()) {
            ScriptRequest();
        }
        if (!m_life->Ended()) {
            Tick();
        }
    }
    if (m_failures.empty()) {
        FinalChecks();
    }
    return m_failures;
}

void SoakRun::ClearInjectedFailures() {
    nb800sim::SimulatedUnits& units = nb800sim::ProcessSession().Units();
    // The names are collected first, so no count is changed while the loop walks over the pending
    // failures.
    std::vector<std::string> pending;
    for (const auto& [name, count] : units.PendingFailures()) {
        pending.push_back(name);
    }
    for (const std::string& name : pending) {
        units.InjectFailures(name, 0);
    }
}

bool SoakRun::ReachMainPage() {
    // The page is tested before each press because id 0 is the return button on other pages but
    // the name of column 0 on the main page, where it would open a name entry.
    for (int attempt = 0; attempt < 3 && m_life->Panel().State().m_page != PageId::Main();
         ++attempt) {
        PressElement(kReturnButton);
    }
    return m_life->Panel().State().m_page == PageId::Main();
}

void SoakRun::FinalChecks() {
    Note("final phase");
    nb800sim::SimulatedUnits& units = nb800sim::ProcessSession().Units();
    // Failures still pending would make the calls checked below fail, and a detached unit would
    // leave nothing to compare.
    ClearInjectedFailures();
    units.AttachUnit(0);
    // A panel left over from the run may still close over an earlier unit event, so a new one gets
    // its chance, three in all. m_tick no longer advances here, so failures carry the run's last
    // tick number.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EnsurePanel();
        for (int tick = 0; tick < 2 * kStartupTicks && !m_life->Ended(); ++tick) {
            Tick();
        }
        if (!m_life->Ended()) {
            break;
        }
    }
    if (m_life->Ended() || m_life->Panel().Unit().StartupCountdown() != 0) {
        Fail("the panel does not come up for the final checks");
        return;
    }
    if (!ReachMainPage()) {
        Fail("RETURN TO MAIN SCREEN does not reach the main page");
        return;
    }
    PanelState& state = m_life->Panel().State();
    // The panel may show another unit than unit 0, so the comparison uses the one it shows.
    const int device = state.m_unitIndex[0];
    const nb800sim::SimUnit* unit = units.Attached(device);
    if (unit == nullptr) {
        Fail("the unit shown is not attached");
        return;
    }

    // Each table once more to the unit: the time-outs, the sequence and the groups.
    PressElement(kMainTtlTrigger);
    for (const uint16_t hit : {kTimeoutUp, kTimeoutDown, kSequenceDown, kSequenceUp}) {
        PressElement(hit);
    }
    PressElement(kOtherPageButton);
    for (const uint16_t hit : {kGroupDown, kGroupUp}) {
        PressElement(hit);
    }
    for (size_t c = 0; c < kColumnCount; ++c) {
        // Panel and unit are compared channel by channel; each channel that differs gives its own
        // failure with both pairs of values.
        if (state.m_ttlSequence[c] != unit->ttlSequence[c] ||
            state.m_ttlTimeout[c] != unit->ttlTimeouts[c]) {
            Fail("channel " + std::to_string(c) + ": the panel has TTL sequence " +
                 std::to_string(state.m_ttlSequence[c]) + " and time-out " +
                 std::to_string(state.m_ttlTimeout[c]) + ", the unit " +
                 std::to_string(unit->ttlSequence[c]) + " and " +
                 std::to_string(unit->ttlTimeouts[c]));
        }
    }
    for (size_t g = 0; g < kGroupCount; ++g) {
        for (size_t i = 0; i < kColumnCount; ++i) {
            if (state.m_groupMembers[g][i] != unit->groups[g][i]) {
                Fail("group " + std::to_string(g + 1) + " differs between panel and unit");
                // One failure per group is enough, as a single shifted member can make the rest
                // differ too.
                break;
            }
        }
    }

    // The six intensities sent by an arrow, then read back by the poll.
    if (!ReachMainPage()) {
        Fail("RETURN TO MAIN SCREEN does not reach the main page");
        return;
    }
    PressElement(kUpArrowPart);
    for (size_t c = 0; c < kColumnCount; ++c) {
        // The panel may still hold a faulty reading above the limit, while what it sends is cut to
        // kHighestIntensity, so the cut value is compared.
        const uint16_t sent = std::min(state.m_channels[0][c].intensity, kHighestIntensity);
        if (sent != unit->channels[c].intensity) {
            Fail("channel " + std::to_string(c) + ": the panel sent intensity " +
                 std::to_string(sent) + ", the unit holds " +
                 std::to_string(unit->channels[c].intensity));
        }
    }
    // Twice the poll's reload count leaves time for a full poll after the arrow.
    for (int tick = 0; tick < 2 * kPollReload; ++tick) {
        Tick();
    }
    for (size_t c = 0; c < kColumnCount; ++c) {
        // No limit is applied this time: the poll has to show exactly what the unit holds.
        if (state.m_channels[0][c].intensity != unit->channels[c].intensity) {
            Fail("channel " + std::to_string(c) + ": the poll read intensity " +
                 std::to_string(state.m_channels[0][c].intensity) + ", the unit holds " +
                 std::to_string(unit->channels[c].intensity));
        }
    }

    // EXIT ends the last run; then the file must hold what was stored last.
    PressElement(kMainExit);
    if (!m_life->Ended()) {
        Fail("EXIT did not close the panel");
    }
    // Destroys the panel, makes its last writes and puts a replaced settings file back, so the
    // file can be read only after this.
    EndPanel();
    QFile file(m_settingsFile);
    // A file that cannot be opened is compared as empty text, so it is judged by the model like
    // any other content.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    for (const std::string& difference : m_model.DifferencesFrom(text)) {
        Fail("settings file: " + difference);
    }
    std::cout << "soak: the settings file holds the " << m_model.Size()
              << " intensities and names stored last\n";
}
