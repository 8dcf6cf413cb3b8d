/*
 * Turns a JSON request line into one command on the simulated units and a JSON reply line.
 * HandleRequestLine checks the request's shape and passes its words to RunCommand, which strips an
 * optional 'unit D' prefix, finds the first word in a static table, checks the number of words and
 * runs the row's action. Actions report through their return value: an empty string means success,
 * other text is the error, and this decides `ok` in CommandResult and in the reply. The count
 * check has to come before the action, because actions with a fixed count index their words
 * without looking.
 */
#include "sim/ControlCommands.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "sim/BitNames.h"
#include "sim/StateReport.h"

namespace nb800sim {

namespace {

using Args = std::span<const std::string>;
// Returns an error, or an empty string after the command took effect.
using Action = std::function<std::string(SimulatedUnits&, int device, Args, std::string& output)>;

// One row of the command table. RunCommand compares argCount only when variadic is false, so for
// show, status and alarm the 0 has no effect and the action has to cope with an empty span itself.
struct Command {
    const char* name;
    std::size_t argCount;  // words after the name; variadic commands check for themselves
    bool variadic;
    Action action;
};

std::optional<int> ParseChannel(const std::string& word) {
    const auto value = ParseNumber(word, kChannels - 1);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

// Either word of a pair: the first gives true, the second false.
std::optional<bool> ParseChoice(const std::string& word, const char* yes, const char* no) {
    if (word == yes) {
        return true;
    }
    if (word == no) {
        return false;
    }
    return std::nullopt;
}

std::string Choices(const char* yes, const char* no) {
    return std::string("expected '") + yes + "' or '" + no + "'";
}

// "current 0x80": the bits of all words, or nullopt.
std::optional<uint16_t> ParseBitWords(Args words, std::span<const NamedBit> names) {
    // No words at all is an error, not an empty set of bits: 'status set' alone then gets the
    // usage text instead of an ok that changed nothing.
    if (words.empty()) {
        return std::nullopt;
    }
    uint16_t bits = 0;
    for (const std::string& word : words) {
        const auto bit = ParseBits(word, names);
        // One unknown word rejects the whole list, so no part of a mistyped command reaches the
        // unit. Good words are merged: 0x02 and 0x10 give 0x12.
        if (!bit) {
            return std::nullopt;
        }
        bits |= *bit;
    }
    return bits;
}

// Commands on one channel: "<command> CH <word>".
Action OnChannel(std::function<std::string(SimulatedUnits&, int, int, const std::string&)> act) {
    // The returned action is stored in the table and outlives this call, so `act` is captured by
    // copy. Reading args[0] and args[1] needs two words, which holds because the rows built with
    // OnChannel have argCount 2 and are not variadic.
    return [act](SimulatedUnits& units, int device, Args args, std::string&) {
        const auto channel = ParseChannel(args[0]);
        if (!channel) {
            return "channel must be 0.." + std::to_string(kChannels - 1) + ", not '" + args[0] +
                   "'";
        }
        return act(units, device, *channel, args[1]);
    };
}

// Commands that choose between two words: "<command> in|out".
Action OnChoice(const char* yes, const char* no,
                std::function<std::string(SimulatedUnits&, int, bool)> act) {
    return [=](SimulatedUnits& units, int device, Args args, std::string&) {
        const auto choice = ParseChoice(args[0], yes, no);
        return choice ? act(units, device, *choice) : Choices(yes, no);
    };
}

// "set|clear BITS...": whether to set, and the bits, or nullopt.
std::optional<std::pair<bool, uint16_t>> ParseBitChange(Args args,
                                                        std::span<const NamedBit> names) {
    // The empty check comes first on both lines because args[0] and subspan(1) are undefined on an
    // empty span. The words set, 0x02, 0x10 give {true, 0x12}; a missing or unknown first word, or
    // a bad bit word, gives nullopt.
    const auto set = args.empty() ? std::nullopt : ParseChoice(args[0], "set", "clear");
    const auto bits = args.empty() ? std::nullopt : ParseBitWords(args.subspan(1), names);
    if (!set || !bits) {
        return std::nullopt;
    }
    return std::pair{*set, *bits};
}

std::string Status(SimulatedUnits& units, int device, Args args, std::string&) {
    const auto change = ParseBitChange(args, UnitStatusNames());
    if (!change) {
        return "usage: status set|clear lightguide|knob|nvm|performance|BITS...";
    }
    // ParseBitChange returns (set, bits) while ChangeStatusBits takes the bits first, hence second
    // before first.
    return units.ChangeStatusBits(device, change->second, change->first);
}

std::string Alarm(SimulatedUnits& units, int device, Args args, std::string&) {
    const auto channel = args.empty() ? std::nullopt : ParseChannel(args[0]);
    const auto change =
        channel ? ParseBitChange(args.subspan(1), ChannelAlarmNames()) : std::nullopt;
    // A bad channel also leaves `change` empty, so this one test covers both and makes *channel
    // valid below.
    if (!change) {
        return "usage: alarm CH set|clear nvm|adc|type|current|temperature|BITS...";
    }
    // ParseBitWords yields 16 bits but ChangeAlarms is given 8. Without this test the cast would
    // silently drop the high byte, and 0x0180 would act as 0x80.
    if (change->second > 0xFF) {
        return "channel alarm bits are 0x02, 0x04, 0x08, 0x10 and 0x80";
    }
    return units.ChangeAlarms(device, *channel, static_cast<uint8_t>(change->second),
                              change->first);
}

// Reports on all units, so the device index goes unused. No other action fills `output`; the rest
// leave it empty and get RunCommand's 'ok'.
std::string Show(SimulatedUnits& units, int, Args args, std::string& output) {
    if (args.empty()) {
        output = StateReportText(units);
        return {};
    }
    if (args.size() == 1 && args[0] == "--json") {
        output =
            StateReportJson(units).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
            "\n";
        return {};
    }
    return "usage: show [--json]";
}

// Wraps a member function that takes just a device index. The index comes from the command's own
// word, not from the 'unit' prefix: 'unit 3 attach 5' addresses device 5.
Action OnDevice(std::string (SimulatedUnits::*act)(int)) {
    return [act](SimulatedUnits& units, int, Args args, std::string&) {
        const auto device = ParseNumber(args[0], kMaxUnits - 1);
        if (!device) {
            return "device index must be 0.." + std::to_string(kMaxUnits - 1);
        }
        return (units.*act)(static_cast<int>(*device));
    };
}

// Ignores the device index: a failure is tied to an operation name, the one RunEntryPoint hands to
// TakeInjectedFailure. The limit of 1000000 fits an int, so the cast loses nothing.
std::string Fail(SimulatedUnits& units, int, Args args, std::string&) {
    const auto count = ParseNumber(args[1], 1000000);
    if (!count) {
        return "the number of failing calls must be 0..1000000";
    }
    return units.InjectFailures(args[0], static_cast<int>(*count));
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"show", 0, true, Show},
        {"attach", 1, false, OnDevice(&SimulatedUnits::AttachUnit)},
        {"detach", 1, false, OnDevice(&SimulatedUnits::DetachUnit)},
        {"lightguide", 1, false,
         OnChoice("in", "out",
                  [](SimulatedUnits& u, int d, bool in) { return u.SetLightGuide(d, in); })},
        {"knob", 1, false,
         OnChoice("lock", "unlock",
                  [](SimulatedUnits& u, int d, bool lock) {
                      return u.ChangeStatusBits(d, 0x0040, lock);
                  })},
        {"status", 0, true, Status},
        {"alarm", 0, true, Alarm},
        {"trigger", 2, false, OnChannel([](SimulatedUnits& u, int d, int c, const std::string& w) {
             const auto flag = ParseNumber(w, 0xFF);
             return flag ? u.SetTriggerFlag(d, c, static_cast<uint8_t>(*flag))
                         : std::string("trigger flag must be 0..255");
         })},
        {"module", 2, false, OnChannel([](SimulatedUnits& u, int d, int c, const std::string& w) {
             const auto in = ParseChoice(w, "in", "out");
             return in ? u.SetModulePresent(d, c, *in) : Choices("in", "out");
         })},
        {"available", 2, false,
         OnChannel([](SimulatedUnits& u, int d, int c, const std::string& w) {
             const auto yes = ParseChoice(w, "yes", "no");
             return yes ? u.SetAvailable(d, c, *yes) : Choices("yes", "no");
         })},
        {"led", 2, false, OnChannel([](SimulatedUnits& u, int d, int c, const std::string& w) {
             const auto on = ParseChoice(w, "on", "off");
             return on ? u.SwitchChannel(d, c, *on) : Choices("on", "off");
         })},
        {"intensity", 2, false,
         OnChannel([](SimulatedUnits& u, int d, int c, const std::string& w) {
             // In tenths of a percent 350 is 35.0 %. Values above 1000, which is 100.0 %, are
             // passed on as well; the limit here is just what a uint16_t holds.
             const auto value = ParseNumber(w, 0xFFFF);
             return value ? u.SetKnobIntensity(d, c, static_cast<uint16_t>(*value))
                          : std::string("intensity must be 0..65535 (tenths of a percent)");
         })},
        {"ttl", 0, false,
         [](SimulatedUnits& u, int d, Args, std::string&) { return u.TtlPulse(d); }},
        {"fail", 2, false, Fail},
    };
    return commands;
}

}  // namespace

const char* CommandHelp() {
    return "Commands (CH is a channel index 0..5; prefix 'unit D' to address device index D, "
           "default 0):\n"
           "  show [--json]                 the state of all units\n"
           "  attach D | detach D           plug device index D in or out (0..9)\n"
           "  lightguide in|out             insert or pull the light guide\n"
           "  knob lock|unlock              the front-panel knob lock\n"
           "  status set|clear BITS...      unit status bits: lightguide knob nvm performance "
           "or a number\n"
           "  alarm CH set|clear ALARMS...  nvm adc type current temperature or a number\n"
           "  trigger CH FLAG               the channel's trigger flag (0 = normal)\n"
           "  module CH in|out              fit or remove the LED module\n"
           "  available CH yes|no           the module's available bit\n"
           "  led CH on|off                 switch an LED at the unit itself\n"
           "  intensity CH VALUE            turn the unit's knob (tenths of a percent, any "
           "16-bit value)\n"
           "  ttl                           one high level at the TTL input\n"
           "  fail OPERATION N              the next N calls of OPERATION fail (0 clears)\n";
}

CommandResult RunCommand(SimulatedUnits& units, Args args) {
    int device = 0;
    if (!args.empty() && args[0] == "unit") {
        // The size test guards args[1] and makes the subspan(2) below valid. 'unit 3 knob lock'
        // leaves device 3 and the words 'knob' and 'lock'.
        const auto value = args.size() > 1 ? ParseNumber(args[1], kMaxUnits - 1) : std::nullopt;
        if (!value) {
            return {false, {}, "usage: unit D COMMAND... (D is a device index 0..9)"};
        }
        device = static_cast<int>(*value);
        args = args.subspan(2);
    }
    // Tested after the prefix is removed, so 'unit 3' with nothing behind it ends here as well,
    // and args[0] exists from here on.
    if (args.empty()) {
        return {false, {}, "no command given"};
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const Command& c) { return args[0] == c.name; });
    if (command == commands.end()) {
        return {false, {}, "unknown command '" + args[0] + "'"};
    }
    const Args rest = args.subspan(1);
    if (!command->variadic && rest.size() != command->argCount) {
        return {false,
                {},
                "'" + args[0] + "' takes " + std::to_string(command->argCount) +
                    " argument(s); see nb800-sim --help"};
    }
    CommandResult result;
    result.error = command->action(units, device, rest, result.output);
    result.ok = result.error.empty();
    if (result.ok && result.output.empty()) {
        result.output = "ok\n";
    }
    return result;
}

namespace {

// Bytes that are not UTF-8 (there should be none) are replaced rather than thrown over: an
// exception here would end the panel inside UpdateData.
std::string ReplyLine(const nlohmann::json& reply) {
    // An indent of -1 writes everything on one line, and JSON escapes newlines inside strings, so
    // the reply holds no raw newline that would end it early.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string ErrorReplyLine(const std::string& error) {
    return ReplyLine({{"ok", false}, {"error", error}});
}

std::string HandleRequestLine(SimulatedUnits& units, const std::string& request) {
    const nlohmann::json root = nlohmann::json::parse(request, nullptr, false);
    std::vector<std::string> args;
    // The order matters, as the earlier tests make the later ones valid. Reading a missing key of
    // a const object is undefined, and get<std::string> below would throw on an element that is
    // not a string. An empty array passes and ends in RunCommand as 'no command given'.
    const bool wellFormed = !root.is_discarded() && root.is_object() && root.contains("args") &&
                            root["args"].is_array() &&
                            std::all_of(root["args"].begin(), root["args"].end(),
                                        [](const nlohmann::json& a) { return a.is_string(); });
    if (!wellFormed) {
        return ErrorReplyLine("malformed request");
    }
    for (const auto& arg : root["args"]) {
        args.push_back(arg.get<std::string>());
    }
    const CommandResult result = RunCommand(units, args);
    if (!result.ok) {
        return ErrorReplyLine(result.error);
    }
    return ReplyLine({{"ok", true}, {"output", result.output}});
}

}  // namespace nb800sim
