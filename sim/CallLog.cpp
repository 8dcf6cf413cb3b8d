#include "sim/CallLog.h"

#include <cerrno>
#include <cstring>

namespace nb800sim {

CallLog::CallLog(const std::string& path) {
    if (path.empty()) {
        return;
    }
    m_file = std::fopen(path.c_str(), "a");
    if (m_file == nullptr) {
        m_openError = path + ": cannot open the call log: " + std::strerror(errno);
    }
}

CallLog::~CallLog() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void CallLog::Write(std::string_view line) {
    if (m_file == nullptr) {
        return;
    }
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);  // complete lines even when the process is killed
}

CallLine::CallLine(const char* name, bool enabled) : m_enabled(enabled) {
    if (m_enabled) {
        m_call = name;
        m_call += '(';
    }
}

CallLine& CallLine::Arg(int64_t value) {
    if (!m_enabled) {
        return *this;
    }
    m_call += m_firstArg ? "" : ", ";
    m_call += std::to_string(value);
    m_firstArg = false;
    return *this;
}

void CallLine::AppendOutput(const char* label, const std::string& value) {
    m_outputs += ' ';
    m_outputs += label;
    m_outputs += '=';
    m_outputs += value;
}

std::string CallLine::Finish(int32_t result) const {
    std::string line = m_call + ") -> " + std::to_string(result);
    if (!m_outputs.empty()) {
        line += ';';
        line += m_outputs;
    }
    return line;
}

}  // namespace nb800sim
