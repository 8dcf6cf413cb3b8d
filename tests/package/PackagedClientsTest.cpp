// The Python clients as they run once installed: nb800-ctl and the examples from the unpacked
// package, with Debian's python3, find the module in its dist-packages folder and carry the
// panel's version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/package/DebianPackages.h"

namespace nb800::package_test {
namespace {

using ::testing::HasSubstr;

class PackagedClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(unpacked.ok());
        ASSERT_TRUE(runtime.isValid());
        // The unpacked dist-packages folder stands in for the system's, which python3 searches
        // by itself once the package is installed; no bytecode is left in the tree.
        environment.insert(QStringLiteral("PYTHONPATH"),
                           unpacked.Path(QStringLiteral("/usr/lib/python3/dist-packages")));
        environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.remove(QStringLiteral("NB800_CONTROL_SOCKET"));
    }

    CommandResult Run(const QString& installedProgram, const QStringList& arguments) {
        return RunCommand(unpacked.Path(installedProgram), arguments, environment, 30000);
    }

    const UnpackedPackages unpacked;
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(PackagedClients, CtlTellsThePanelsVersion) {
    const CommandResult version =
        Run(QStringLiteral("/usr/bin/nb800-ctl"), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("nb800-ctl " NB800_PACKAGE_VERSION "\n"));
}

// Without a running panel it says what to do, with the exit status for "no answer".
TEST_F(PackagedClients, CtlWithoutAPanelSaysHowToAllowScripting) {
    const CommandResult status =
        Run(QStringLiteral("/usr/bin/nb800-ctl"), {QStringLiteral("status")});
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.exitCode, 2);
    EXPECT_THAT(status.err.toStdString(), HasSubstr("Allow Scripting"));
    EXPECT_THAT(status.err.toStdString(),
                HasSubstr((runtime.path() + "/nb800-control-panel/control").toStdString()));
}

TEST_F(PackagedClients, ExamplesRunWithTheInstalledModule) {
    for (const char* example : {"intensity_series.py", "exposure_loop.py"}) {
        SCOPED_TRACE(example);
        const QString path =
            QStringLiteral("/usr/share/doc/python3-nb800/examples/") + QLatin1String(example);
        const CommandResult help =
            RunCommand(QStringLiteral("/usr/bin/python3"),
                       {unpacked.Path(path), QStringLiteral("--help")}, environment, 30000);
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        EXPECT_THAT(help.out.toStdString(), HasSubstr("--socket PATH"));
    }
}

}  // namespace
}  // namespace nb800::package_test
