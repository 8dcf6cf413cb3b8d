#include "sim/CallLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nb800sim {

// Opened without blocking, so that a FIFO without a reader fails at once instead of holding up
// the process that loaded the library; a FIFO with a reader or a device is refused once open.
CallLog::CallLog(const std::string& path) {
    if (path.empty()) {
        return;
    }
    const auto fail = [&](const std::string& why) {
        m_openError = path + ": cannot open the call log: " + why;
    };
    const int fd =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        fail(std::strerror(errno));
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fail("not a regular file");
        return;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    m_file = fdopen(fd, "a");
    if (m_file == nullptr) {
        fail(std::strerror(errno));
        close(fd);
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
