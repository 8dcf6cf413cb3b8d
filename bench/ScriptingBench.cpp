// The scripting interface under load: the panel window built as the program builds it, against
// the simulated unit library loaded in-process, with its control socket open in a temporary
// folder; its poll and its socket run on the main thread's event loop as in the program, the
// scripts are threads of this process talking to the socket as any client does.
//   RoundTrip/<method>  one script, one request at a time: request written to answer read,
//                       the library call included (median, 99th percentile, largest)
//   PollGap/<load>      the gaps between two poll ticks (the library's refresh at the start of
//                       each tick): idle, and while four scripts send 1,000 requests a second
//                       each (unit.status, or led.set on alternate requests)
//   Memory              the process's resident memory before and after a million requests
//                       from four scripts, each keeping 16 requests in flight
//
// Run: QT_QPA_PLATFORM=offscreen build/bin/nb800_bench_scripting [--seconds S] [--requests N]
// (S: each load's length, default 60; N: the memory run's requests, default 1000000)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/NB800ControlPanelDlg.h"
#include "bench/SayingMessages.h"
#include "device/Binding.h"

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// ---- The poll's ticks, seen in the library's refresh --------------------------------------

constexpr size_t kMostTicks = 1 << 20;
std::vector<Clock::time_point> g_ticks(kMostTicks);
std::atomic<size_t> g_tickCount{0};
nb800::fn::UpdateData* g_updateData = nullptr;

int32_t TimedUpdateData() {
    const size_t at = g_tickCount.load(std::memory_order_relaxed);
    if (at < kMostTicks) {
        g_ticks[at] = Clock::now();
        g_tickCount.store(at + 1, std::memory_order_release);
    }
    return g_updateData();
}

// The tick gaps (ms) between two tick counts.
std::vector<double> TickGaps(size_t from, size_t to) {
    std::vector<double> gaps;
    for (size_t tick = from + 1; tick < to; ++tick) {
        gaps.push_back(
            std::chrono::duration<double, std::milli>(g_ticks[tick] - g_ticks[tick - 1]).count());
    }
    return gaps;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return -1;
}

// ---- A script: one connection, one line out, one line back --------------------------------

class Script {
public:
    explicit Script(const std::string& path) {
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            std::perror("connect");
            std::exit(1);
        }
    }
    ~Script() { close(m_fd); }
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    void Send(const std::string& line) {
        const std::string text = line + '\n';
        size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t n = send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                std::fprintf(stderr, "the panel closed the connection\n");
                std::exit(1);
            }
            sent += static_cast<size_t>(n);
        }
    }

    std::string Receive() {
        for (;;) {
            if (const size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                std::fprintf(stderr, "the panel closed the connection\n");
                std::exit(1);
            }
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    std::string Call(const std::string& line) {
        Send(line);
        return Receive();
    }

private:
    int m_fd = -1;
    std::string m_buffer;
};

// Request `n` of a kind: unit.status, or led.set stepping channel 1 between two intensities.
std::string Request(bool setsLed, long n) {
    if (!setsLed) {
        return R"({"jsonrpc":"2.0","id":)" + std::to_string(n) + R"(,"method":"unit.status"})";
    }
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(n) +
           R"(,"method":"led.set","params":{"led":1,"intensity":)" + (n % 2 == 0 ? "20" : "20.5") +
           "}}";
}

void CheckAnswer(const std::string& answer) {
    if (answer.find("\"result\"") == std::string::npos) {
        std::fprintf(stderr, "refused: %s\n", answer.c_str());
        std::exit(1);
    }
}

// ---- The measurements ----------------------------------------------------------------------

void RoundTrips(const std::string& path, bool setsLed, int count) {
    Script script(path);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const Clock::time_point start = Clock::now();
        const std::string answer = script.Call(Request(setsLed, n));
        times.push_back(Micros(Clock::now() - start).count());
        CheckAnswer(answer);
    }
    std::printf("| RoundTrip/%s | %.0f µs | %.0f µs | %.0f µs | %d requests |\n",
                setsLed ? "led.set" : "unit.status", Percentile(times, 0.5),
                Percentile(times, 0.99), Percentile(times, 1.0), count);
}

void PollGaps(const char* name, double seconds, const std::function<void()>& load) {
    const size_t from = g_tickCount.load(std::memory_order_acquire);
    load();
    const size_t to = g_tickCount.load(std::memory_order_acquire);
    const std::vector<double> gaps = TickGaps(from, to);
    std::printf("| PollGap/%s | %.1f ms | %.1f ms | %.1f ms | %zu ticks in %.0f s |\n", name,
                Percentile(gaps, 0.5), Percentile(gaps, 0.99), Percentile(gaps, 1.0),
                gaps.size() + 1, seconds);
}

// Four scripts, each sending `perSecond` requests a second (one every 1/perSecond s, each
// waiting for its answer) for `seconds`.
void PacedLoad(const std::string& path, bool setsLed, double seconds, int perSecond) {
    std::vector<std::thread> scripts;
    for (int s = 0; s < 4; ++s) {
        scripts.emplace_back([&, s] {
            Script script(path);
            const auto step = std::chrono::microseconds(1'000'000 / perSecond);
            const Clock::time_point end =
                Clock::now() + std::chrono::microseconds(static_cast<long>(seconds * 1e6));
            Clock::time_point next = Clock::now();
            for (long n = 0; next < end; ++n) {
                CheckAnswer(script.Call(Request(setsLed && (n + s) % 2 == 0, n)));
                next += step;
                std::this_thread::sleep_until(next);
            }
        });
    }
    for (std::thread& script : scripts) {
        script.join();
    }
}

// Four scripts sending `total` requests together as fast as the panel answers, 16 in flight.
void Flood(const std::string& path, long total) {
    constexpr int kInFlight = 16;
    std::vector<std::thread> scripts;
    for (int s = 0; s < 4; ++s) {
        scripts.emplace_back([&, s] {
            Script script(path);
            for (long n = 0; n < total / 4; n += kInFlight) {
                for (int k = 0; k < kInFlight; ++k) {
                    script.Send(Request((n + k + s) % 4 == 0, n + k));
                }
                for (int k = 0; k < kInFlight; ++k) {
                    CheckAnswer(script.Receive());
                }
            }
        });
    }
    for (std::thread& script : scripts) {
        script.join();
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    long requests = 1'000'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--requests") == 0) {
            requests = std::atol(argv[i + 1]);
        }
    }
    QApplication app(argc, argv);
    QTemporaryDir scratch(qEnvironmentVariable("NB800_BENCH_SCRATCH", QDir::tempPath()) +
                          QStringLiteral("/nb800-bench-XXXXXX"));
    const QString folder = scratch.filePath(QStringLiteral("runtime"));
    QDir().mkdir(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("NB800_SIM_SOCKET", scratch.filePath(QStringLiteral("sim.sock")).toLocal8Bit());
    qputenv("NB800_SIM_STATE_DIR", scratch.filePath(QStringLiteral("state")).toLocal8Bit());
    qunsetenv("NB800_SIM_SCENARIO");
    qunsetenv("NB800_SIM_CALL_LOG");

    BindOutcome bound = BindDeviceLibrary({QStringLiteral(NB800_LIBRARY_DIR)});
    if (bound.failure) {
        std::fprintf(stderr, "%s\n", qPrintable(bound.failure->text));
        return 1;
    }
    g_updateData = bound.library.UpdateData;
    bound.library.UpdateData = &TimedUpdateData;

    bench::SayingMessages messages;
    PanelEnvironment environment;
    environment.messages = &messages;
    environment.preparedLibrary = bound.library;
    environment.settingsFile = scratch.filePath(QStringLiteral("panel.conf"));
    environment.settingsWriteInterval = kSettingsWriteInterval;  // as the program runs
    environment.scripting = {.forThisRun = true, .socket = folder + QStringLiteral("/control")};
    CNB800ControlPanelDlg window(environment);
    window.OnInitDialog();
    const std::string path = environment.scripting.socket.toStdString();

    std::thread bench([&] {
        while (access(path.c_str(), F_OK) != 0) {  // the socket opens once the unit is read
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::printf(
            "| Measure | Median | 99th percentile | Largest | Of |\n|---|---|---|---|---|\n");
        RoundTrips(path, false, 20000);
        RoundTrips(path, true, 20000);
        PollGaps("Idle", seconds,
                 [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
        PollGaps("FourScripts1000PerSecondStatus", seconds,
                 [&] { PacedLoad(path, false, seconds, 1000); });
        PollGaps("FourScripts1000PerSecondHalfLedSet", seconds,
                 [&] { PacedLoad(path, true, seconds, 1000); });
        Flood(path, 20000);  // the same work once, so that what stays allocated is there
        const long before = ResidentKiB();
        Flood(path, requests);
        const long after = ResidentKiB();
        std::printf("| Memory/%ldRequests | %ld KiB before | %ld KiB after | %+ld KiB | |\n",
                    requests, before, after, after - before);
        std::fflush(stdout);
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    bench.join();
    return 0;
}
