// The desktop opener as the web page command runs it: its exit status decides, the address
// reaches it as one argument, and the window does not wait for it.
#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <optional>
#include <ostream>

#include "app/DesktopOpener.h"

namespace {

struct OpenerCase {
    const char* name;
    const char* script;  // the opener's shell text; nullptr: no such program
    bool opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopOpener : public testing::TestWithParam<OpenerCase> {
protected:
    // An executable opener that runs `script` after writing its arguments to "arguments".
    QString Opener(const char* script) {
        const QString path = dir.filePath(QStringLiteral("opener"));
        if (script == nullptr) {
            return path;  // never written: the program does not exist
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Runs the opener; returns what it reported, nothing if it never did.
    std::optional<bool> Open(const QString& opener, const QUrl& address) {
        std::optional<bool> outcome;
        QObject context;
        OpenWithDesktopOpener(opener, address, &context, [&](bool opened) { outcome = opened; });
        EXPECT_FALSE(outcome.has_value()) << "reported before the event loop ran";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome;
    }

    QByteArray Arguments() const {
        QFile file(dir.filePath(QStringLiteral("arguments")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_P(DesktopOpener, ReportsWhetherTheOpenerSucceeded) {
    const QUrl address(QStringLiteral("https://www.example.com/a b?c=1;d=$(x)"));
    EXPECT_EQ(Open(Opener(GetParam().script), address), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(Openers, DesktopOpener,
                         testing::Values(OpenerCase{"exit_0", "exit 0\n", true},
                                         // xdg-open on a desktop without a browser
                                         OpenerCase{"exit_3", "exit 3\n", false},
                                         OpenerCase{"exit_1", "exit 1\n", false},
                                         OpenerCase{"killed", "kill -KILL $$\n", false},
                                         OpenerCase{"missing", nullptr, false}),
                         [](const testing::TestParamInfo<OpenerCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(DesktopOpener, NoOpenerReportsFailure) {
    EXPECT_EQ(Open(QString(), QUrl(QStringLiteral("https://www.example.com/"))), false);
}

// The address, spaces and shell characters included, is one argument and is never run.
TEST_F(DesktopOpener, TheAddressIsOneArgument) {
    ASSERT_EQ(
        Open(Opener("exit 0\n"), QUrl(QStringLiteral("https://www.example.com/a b?c=1;d=$(x)"))),
        true);
    EXPECT_EQ(Arguments(), QByteArray("1\nhttps://www.example.com/a%20b?c=1;d=$(x)\n"));
}

// The window goes on while the opener runs: the outcome comes later, from the event loop.
TEST_F(DesktopOpener, TheCallerDoesNotWaitForTheOpener) {
    EXPECT_EQ(Open(Opener("sleep 0.3\nexit 0\n"), QUrl(QStringLiteral("https://www.example.com/"))),
              true);
}

}  // namespace
