/*
 * Imitates the device library for tests: free functions with the library's signatures write each
 * call as text into a RecordingUnit and answer from its fields. Library() hands out pointers to
 * them. Plain functions carry no object, so they find the unit through g_unit, which the
 * constructor sets and the destructor clears; a unit must therefore be alive while the table is
 * used. Most functions go through Record, which logs the call and then lets Answer decide whether
 * it succeeds. Tests steer the outcome through successesLeft and failures, and read the log
 * directly or through Essential and Count.
 */
#include "tests/device/RecordingUnit.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

// The unit built last, or null; not owned.
RecordingUnit* g_unit = nullptr;

// Throws when no unit is alive, so that a call made too late shows up as an exception and not as a
// null access.
RecordingUnit& Unit() {
    if (g_unit == nullptr) {
        throw std::logic_error("no RecordingUnit alive");
    }
    return *g_unit;
}

// Builds the log text, such as SetGroupingEnabled(0,1). The cast to long long makes a uint8_t
// print as a number; a stream would otherwise write it as a character. Tests compare this text
// exactly, so a changed separator or an added space breaks them.
template <typename... Values>
std::string Format(const char* name, Values... values) {
    std::ostringstream text;
    text << name << '(';
    bool first = true;
    ((text << (first ? "" : ",") << static_cast<long long>(values), first = false), ...);
    text << ')';
    return text.str();
}

// Writes a buffer as [1,0,2], with the same cast as Format. A count of zero or less gives [] and
// reads nothing.
template <typename Item>
std::string List(const Item* items, int32_t count) {
    std::ostringstream text;
    text << '[';
    for (int32_t i = 0; i < count; ++i) {
        text << (i ? "," : "") << static_cast<long long>(items[i]);
    }
    text << ']';
    return text.str();
}

bool Active(int32_t device) {
    return Unit().active.count(device) != 0;
}

// Logs before asking Answer, so refused calls appear in the log too. The bare name is the key for
// the scripted outcomes, while call also holds the arguments. Returns 1 for success and 0 for
// failure.
int32_t Record(const std::string& call, const char* name) {
    Unit().calls.push_back(call);
    return Unit().Answer(name) ? 1 : 0;
}

// Spreads one array over six separate outputs, index 0 to a and index 5 to f. None of the pointers
// may be null.
void Fill6(const std::array<uint16_t, 6>& from, uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d,
           uint16_t* e, uint16_t* f) {
    uint16_t* to[] = {a, b, c, d, e, f};
    for (size_t i = 0; i < 6; ++i) {
        *to[i] = from[i];
    }
}

// Shortens the signatures with six outputs; the bodies rely on the names a to f. It is undefined
// again after the last of these functions.
#define SIX uint16_t *a, uint16_t *b, uint16_t *c, uint16_t *d, uint16_t *e, uint16_t *f

// Doesn't go through Answer, so failures and successesLeft have no effect here; a test changes
// deviceCount instead.
int32_t GetNumDevicesConnected() {
    Unit().calls.push_back("GetNumDevicesConnected()");
    return Unit().deviceCount;
}
int32_t UpdateData() {
    Unit().calls.push_back("UpdateData()");
    return 1;
}
// The answer comes from the unit's active devices alone. Connect doesn't add to them, so a test
// has to set them itself.
int32_t DeviceActive(int32_t device) {
    Unit().calls.push_back(Format("DeviceActive", device));
    return Active(device) ? 1 : 0;
}
int32_t Connect(int32_t device) {
    return Record(Format("Connect", device), "Connect");
}
// As in the other reads, the output is written only on success; after a failure the caller's
// variable keeps its old value.
int32_t GetUnitSerialNumber(int32_t device, uint16_t* serial) {
    const int32_t ok = Record(Format("GetUnitSerialNumber", device), "GetUnitSerialNumber");
    if (ok) {
        *serial = Unit().serial;
    }
    return ok;
}
int32_t GetSerialIdentifier(int32_t device, uint8_t* identifier) {
    const int32_t ok = Record(Format("GetSerialIdentifier", device), "GetSerialIdentifier");
    if (ok) {
        *identifier = Unit().identifier;
    }
    return ok;
}
int32_t GetSoftwareVersion(int32_t device, uint16_t* v0, uint16_t* v1, uint16_t* v2) {
    const int32_t ok = Record(Format("GetSoftwareVersion", device), "GetSoftwareVersion");
    if (ok) {
        *v0 = Unit().softwareVersion[0];
        *v1 = Unit().softwareVersion[1];
        *v2 = Unit().softwareVersion[2];
    }
    return ok;
}
int32_t GetGroupingEnabled(int32_t device, uint8_t* enabled) {
    const int32_t ok = Record(Format("GetGroupingEnabled", device), "GetGroupingEnabled");
    if (ok) {
        *enabled = Unit().groupingEnabled;
    }
    return ok;
}
int32_t SetGroupingEnabled(int32_t device, uint8_t enabled) {
    const int32_t ok = Record(Format("SetGroupingEnabled", device, enabled), "SetGroupingEnabled");
    // With groupingSticks set, the call still reports success but the stored value stays as it
    // was, so a caller notices only by reading it back.
    if (ok && !Unit().groupingSticks) {
        Unit().groupingEnabled = enabled;
    }
    return ok;
}
int32_t GetUnitStatus(int32_t device, SIX, uint16_t* unitStatus) {
    const int32_t ok = Record(Format("GetUnitStatus", device), "GetUnitStatus");
    if (ok) {
        Fill6(Unit().status, a, b, c, d, e, f);
        *unitStatus = Unit().unitStatus;
        // Copies extra bytes directly behind each 16-bit output, starting 2 bytes after its
        // address. Each pointer then needs room for 2 bytes plus the size of blockAfterStatus.
        // This runs after the regular values are written, so it overwrites them where the buffers
        // overlap.
        if (!Unit().blockAfterStatus.empty()) {
            uint16_t* fields[] = {a, b, c, d, e, f};
            for (uint16_t* field : fields) {
                std::memcpy(reinterpret_cast<uint8_t*>(field) + 2, Unit().blockAfterStatus.data(),
                            Unit().blockAfterStatus.size());
            }
        }
    }
    return ok;
}
// The reads that fill six 16-bit fields, one per channel, from one array of the unit.
template <const char* Name, std::array<uint16_t, 6> RecordingUnit::*Values>
int32_t ReadSix(int32_t device, SIX) {
    // Name serves both as the logged text and as the key for Answer; Values selects the array to
    // read.
    const int32_t ok = Record(Format(Name, device), Name);
    if (ok) {
        Fill6(Unit().*Values, a, b, c, d, e, f);
    }
    return ok;
}

// A string literal can't be a template argument for a const char* parameter, so the names used
// with ReadSix are arrays with static storage.
constexpr char kGetLEDHours[] = "GetLEDHours";
constexpr char kGetLEDWaveLength[] = "GetLEDWaveLength";
constexpr char kGetLEDType[] = "GetLEDType";
constexpr char kGetMinIntPercentage[] = "GetMinIntPercentage";
constexpr char kGetIntensityLevel[] = "GetIntensityLevel";

int32_t SetIntensityLevel(int32_t device, uint16_t a, uint16_t b, uint16_t c, uint16_t d,
                          uint16_t e, uint16_t f) {
    const int32_t ok =
        Record(Format("SetIntensityLevel", device, a, b, c, d, e, f), "SetIntensityLevel");
    if (ok) {
        // GetIntensityLevel reads this same array, so a successful set can be read back; a refused
        // one leaves the old levels.
        Unit().intensity = {a, b, c, d, e, f};
    }
    return ok;
}
int32_t GetLEDName(int32_t device, char* a, char* b, char* c, char* d, char* e, char* f) {
    const int32_t ok = Record(Format("GetLEDName", device), "GetLEDName");
    if (ok) {
        char* to[] = {a, b, c, d, e, f};
        for (size_t i = 0; i < 6; ++i) {
            // Copies 20 bytes for each name and adds no terminator, so each output must hold 20
            // bytes, and a name that fills them all arrives without a NUL.
            std::memcpy(to[i], Unit().names[i].data(), 20);
        }
    }
    return ok;
}
int32_t GetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    const int32_t ok = Record(Format("GetGrouping", device, group, length), "GetGrouping");
    // Groups count from 1, the array from 0: group 4 is index 3. Another group number still
    // returns the scripted answer but leaves the buffer alone. At most 6 bytes are copied, so a
    // length of 4 gives the first four.
    if (ok && group >= 1 && group <= 4) {
        std::memcpy(buffer, Unit().groups[static_cast<size_t>(group - 1)].data(),
                    static_cast<size_t>(std::min(length, 6)));
    }
    return ok;
}
// Logs six bytes whatever length says, so the buffer must hold at least six. A call reads like
// SetGrouping(0,1,6)[1,1,0,0,0,0]. The unit's groups aren't changed, so GetGrouping goes on
// returning what the test put there.
int32_t SetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    return Record(Format("SetGrouping", device, group, length) + List(buffer, 6), "SetGrouping");
}
int32_t GetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    const int32_t ok = Record(Format("GetTTLSequencing", device, length), "GetTTLSequencing");
    if (ok) {
        // Copies six bytes; length is only logged and doesn't limit the copy.
        std::memcpy(buffer, Unit().ttlSequence.data(), 6);
    }
    return ok;
}
// Lists as many bytes as length says and stores none of them, so the log is the only trace of the
// new sequence.
int32_t SetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    return Record(Format("SetTTLSequencing", device, length) + List(buffer, length),
                  "SetTTLSequencing");
}
int32_t GetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    const int32_t ok = Record(Format("GetTTLTimeout", device, count), "GetTTLTimeout");
    if (ok) {
        // Six 16-bit values, 12 bytes; count is only logged.
        std::memcpy(buffer, Unit().ttlTimeout.data(), sizeof(uint16_t) * 6);
    }
    return ok;
}
// Here count is in 16-bit values, not bytes, and sets how many are logged.
int32_t SetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    return Record(Format("SetTTLTimeout", device, count) + List(buffer, count), "SetTTLTimeout");
}
int32_t SaveUserSettings(int32_t device) {
    return Record(Format("SaveUserSettings", device), "SaveUserSettings");
}
// The six flags appear only in the log; no state of the unit follows from them.
int32_t TurnONLEDs(int32_t device, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                   uint8_t f) {
    return Record(Format("TurnONLEDs", device, a, b, c, d, e, f), "TurnONLEDs");
}
int32_t TurnOFFLEDs(int32_t device, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                    uint8_t f) {
    return Record(Format("TurnOFFLEDs", device, a, b, c, d, e, f), "TurnOFFLEDs");
}

#undef SIX

}  // namespace

RecordingUnit::RecordingUnit() {
    // A second unit takes over from the first, and later calls are logged in the new one.
    g_unit = this;
}

RecordingUnit::~RecordingUnit() {
    // An older unit that is destroyed must not detach a newer one. The reverse isn't undone: once
    // the newest unit is gone, an older one still alive gets no more calls, and they throw.
    if (g_unit == this) {
        g_unit = nullptr;
    }
}

// The table refers to free functions and not to this object, so calls through it reach the unit
// built last, whichever unit made the table.
DeviceLibrary RecordingUnit::Library() const {
    DeviceLibrary library;
    library.GetNumDevicesConnected = &GetNumDevicesConnected;
    library.UpdateData = &UpdateData;
    library.DeviceActive = &DeviceActive;
    library.Connect = &Connect;
    library.GetUnitSerialNumber = &GetUnitSerialNumber;
    library.GetSerialIdentifier = &GetSerialIdentifier;
    library.GetSoftwareVersion = &GetSoftwareVersion;
    library.GetGroupingEnabled = &GetGroupingEnabled;
    library.SetGroupingEnabled = &SetGroupingEnabled;
    library.GetUnitStatus = &GetUnitStatus;
    // These five reads differ only in name and array, so each is its own instance of ReadSix.
    library.GetLEDHours = &ReadSix<kGetLEDHours, &RecordingUnit::hours>;
    library.GetLEDWaveLength = &ReadSix<kGetLEDWaveLength, &RecordingUnit::wavelength>;
    library.GetLEDType = &ReadSix<kGetLEDType, &RecordingUnit::ledType>;
    library.GetMinIntPercentage = &ReadSix<kGetMinIntPercentage, &RecordingUnit::minPercent>;
    library.GetIntensityLevel = &ReadSix<kGetIntensityLevel, &RecordingUnit::intensity>;
    library.SetIntensityLevel = &SetIntensityLevel;
    library.GetLEDName = &GetLEDName;
    library.GetGrouping = &GetGrouping;
    library.SetGrouping = &SetGrouping;
    library.GetTTLSequencing = &GetTTLSequencing;
    library.SetTTLSequencing = &SetTTLSequencing;
    library.GetTTLTimeout = &GetTTLTimeout;
    library.SetTTLTimeout = &SetTTLTimeout;
    library.SaveUserSettings = &SaveUserSettings;
    library.TurnONLEDs = &TurnONLEDs;
    library.TurnOFFLEDs = &TurnOFFLEDs;
    return library;
}

// Goes into the same log as the library calls, as in pause(50), so a test can see between which
// calls a wait took place.
void RecordingUnit::RecordPause(int milliseconds) {
    calls.push_back(Format("pause", milliseconds));
}

// Decides the outcome of one call in two steps, successesLeft first and failures second. With
// successesLeft at 2, two calls get past the first step and later ones fail. In failures, 3 means
// the next three calls fail and then they succeed, and a negative number means they keep failing.
// A name in neither map succeeds.
bool RecordingUnit::Answer(const std::string& name) {
    const auto limited = successesLeft.find(name);
    if (limited != successesLeft.end()) {
        if (limited->second == 0) {
            return false;
        }
        // Used up even if failures then refuses the call: with 1 in both maps, the first call
        // fails by failures and the second by successesLeft.
        --limited->second;
    }
    const auto failure = failures.find(name);
    if (failure == failures.end() || failure->second == 0) {
        return true;
    }
    // A negative count isn't changed, so that failure never runs out.
    if (failure->second > 0) {
        --failure->second;
    }
    return false;
}

// The log in its order without polling, device counting and pauses, so tests of the remaining
// calls don't depend on how often those happen. Refused calls stay in.
std::vector<std::string> RecordingUnit::Essential() const {
    std::vector<std::string> essential;
    for (const std::string& call : calls) {
        const std::string name = CallName(call);
        if (name != "UpdateData" && name != "GetNumDevicesConnected" && name != "pause") {
            essential.push_back(call);
        }
    }
    return essential;
}

// Compares the whole text with its arguments: Connect(0) doesn't count Connect(1).
size_t RecordingUnit::Count(const std::string& call) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

void RecordingUnit::SetName(int channel, const std::string& name) {
    auto& buffer = names[static_cast<size_t>(channel)];
    // Clears the rest of a longer earlier name, and gives a shorter name its closing zeros. A name
    // longer than the buffer is cut, and one that fills it has no NUL.
    buffer.fill(0);
    std::memcpy(buffer.data(), name.data(), std::min<size_t>(name.size(), buffer.size()));
}

// Text without a parenthesis comes back whole, because find then returns npos and substr takes
// everything.
std::string CallName(const std::string& call) {
    return call.substr(0, call.find('('));
}
