// The optional log of entry point calls: one line per call with its arguments, its result
// and the values it wrote. Costs one test of a flag when off.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nb800sim {

class CallLog {
public:
    CallLog() = default;
    explicit CallLog(const std::string& path);  // empty path: off
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;

    bool Enabled() const { return m_file != nullptr; }
    void Write(std::string_view line);
    const std::string& OpenError() const { return m_openError; }

private:
    std::FILE* m_file = nullptr;
    std::string m_openError;
};

// Builds one line: "Name(arg, arg) -> result; label=value label=value". A line of a log that
// is off does nothing, and the values of outputs are not even formatted.
class CallLine {
public:
    CallLine(const char* name, bool enabled);
    bool Enabled() const { return m_enabled; }
    CallLine& Arg(int64_t value);
    template <typename Format>
    CallLine& Out(const char* label, Format format) {
        if (m_enabled) {
            AppendOutput(label, format());
        }
        return *this;
    }
    std::string Finish(int32_t result) const;

private:
    void AppendOutput(const char* label, const std::string& value);

    bool m_enabled;
    std::string m_call;
    std::string m_outputs;
    bool m_firstArg = true;
};

}  // namespace nb800sim
