// What the exported entry points share: the process's session, failure injection, the call
// log, and writing outputs to the caller's addresses.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "sim/CallLog.h"
#include "sim/SimSession.h"

namespace nb800sim {

// Runs one entry point: an injected failure makes the call fail without effect; otherwise
// `body(session, line)` does the work and says whether it succeeded. The call is logged.
template <typename Body>
int32_t RunEntryPoint(const char* name, std::initializer_list<int64_t> args, Body body) {
    SimSession& session = ProcessSession();
    CallLine line(name, session.Log().Enabled());
    for (const int64_t arg : args) {
        line.Arg(arg);
    }
    const bool ok = !session.Units().TakeInjectedFailure(name) && body(session, line);
    const int32_t result = ok ? 1 : 0;
    if (line.Enabled()) {
        session.Log().Write(line.Finish(result));
    }
    return result;
}

// Copies a value to a caller's address byte for byte: the address need not be aligned, and
// nothing beyond the value's own bytes is touched.
template <typename T>
void Store(void* address, std::size_t offset, T value) {
    std::memcpy(static_cast<unsigned char*>(address) + offset, &value, sizeof value);
}

template <typename T>
bool AllGiven(std::initializer_list<T*> addresses) {
    for (T* address : addresses) {
        if (address == nullptr) {
            return false;
        }
    }
    return true;
}

template <typename Range>
std::string ListText(const Range& values) {
    std::string text = "[";
    for (const auto value : values) {
        text += text.size() > 1 ? "," : "";
        text += std::to_string(value);
    }
    return text + "]";
}

}  // namespace nb800sim
