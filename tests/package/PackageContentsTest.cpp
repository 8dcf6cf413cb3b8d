// What the three packages hold and declare: control fields, every file in its package with its
// mode, desktop entries, manual pages, lintian's verdict, and the simulated unit's library kept
// out of the panel's own search.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include "device/LibrarySearch.h"
#include "tests/package/DebianPackages.h"

namespace nb800::package_test {
namespace {

// Modes are compared as the ten characters dpkg-deb prints, so the leading '-' also demands a
// regular file: a link, printed with 'l', does not match.
const QString kProgramMode = QStringLiteral("-rwxr-xr-x");
const QString kDataMode = QStringLiteral("-rw-r--r--");

TEST(PackageFields, NameVersionSectionAndDependencies) {
    struct Expected {
        QString package;
        QString architecture;
        QString section;
        QStringList dependencies;  // each the start of one entry of Depends
        QString recommends;
    };
    // DebFile puts the output of the same command into the file name, so for the two compiled
    // packages the name and the Architecture field must both agree with this machine.
    const QString architecture =
        RunCommand(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    // The library names come from shlibdeps; the simulated unit needs the very same panel.
    const Expected packages[] = {
        {kPanelPackage,
         architecture,
         "science",
         {"libc6 (", "libqt6widgets6 (", "libqt6svg6 (", "libstdc++6 (", "qt6-qpa-plugins"},
         // Wayland desktops run the panel natively with it, through XWayland without.
         "qt6-wayland"},
        {kSimPackage,
         architecture,
         "science",
         {"nb800-control-panel (= " NB800_PACKAGE_VERSION ")", "libc6 (", "libstdc++6 ("},
         {}},
        // The clients talk to the panel through its socket, from any machine's Python 3.
        {kPythonPackage, "all", "python", {"python3"}, {}},
    };
    for (const Expected& expected : packages) {
        SCOPED_TRACE(expected.package.toStdString());
        const QString deb = DebFile(expected.package);
        // Stops the whole test at a missing package; ControlField would return only empty strings
        // for it and bury the cause under failed comparisons.
        ASSERT_TRUE(QFileInfo(deb).isFile()) << deb.toStdString();
        EXPECT_EQ(ControlField(deb, QStringLiteral("Package")), expected.package);
        EXPECT_EQ(ControlField(deb, QStringLiteral("Version")), NB800_PACKAGE_VERSION);
        EXPECT_EQ(ControlField(deb, QStringLiteral("Architecture")), expected.architecture);
        EXPECT_EQ(ControlField(deb, QStringLiteral("Section")), expected.section);
        // MatchesRegex has to match the whole value, so a name, a space and an address in angle
        // brackets are all required.
        EXPECT_THAT(ControlField(deb, QStringLiteral("Maintainer")).toStdString(),
                    ::testing::MatchesRegex(".+ <.+@.+>"));
        // A package that recommends nothing has an empty string on both sides: ControlField
        // returns one for an absent field, and QString treats null and empty as equal.
        EXPECT_EQ(ControlField(deb, QStringLiteral("Recommends")), expected.recommends);
        const QStringList depends =
            ControlField(deb, QStringLiteral("Depends")).split(QStringLiteral(", "));
        for (const QString& dependency : expected.dependencies) {
            // Matching by prefix leaves the minimum versions open: "libc6 (" accepts "libc6 (>=
            // 2.38)" but neither "libc6-dev (>= 2.38)" nor a bare "libc6". Entries of Depends that
            // are not expected here do not fail the test.
            EXPECT_TRUE(
                std::any_of(depends.begin(), depends.end(),
                            [&](const QString& entry) { return entry.startsWith(dependency); }))
                << dependency.toStdString() << " not in " << depends.join(", ").toStdString();
        }
    }
}

// Compares one table of expected files with the listings of all three packages, in both directions
// for the Python module: each expected file must be there, and there may be no file beyond them.
// For the rest of the packages an extra file under usr/ passes.
TEST(PackageFiles, EachFileInItsPackageWithItsMode) {
    struct PackagedFile {
        QString package;
        QString path;
        QString mode;
    };
    // Paths are written like the keys of PackageListing, without a leading slash. That is why
    // kSimLibrary, an absolute path, goes in through mid(1): "/usr/lib/..." becomes "usr/lib/...".
    std::vector<PackagedFile> files = {
        {kPanelPackage, "usr/bin/NB800ControlPanel", kProgramMode},
        {kPanelPackage, "usr/bin/nb800-version", kProgramMode},
        {kPanelPackage, "usr/share/applications/nb800-control-panel.desktop", kDataMode},
        {kPanelPackage, "usr/share/metainfo/com.example.nb800_control_panel.metainfo.xml",
         kDataMode},
        {kPanelPackage, "usr/share/icons/hicolor/scalable/apps/nb800-control-panel.svg", kDataMode},
        {kPanelPackage, "usr/share/man/man1/NB800ControlPanel.1.gz", kDataMode},
        {kPanelPackage, "usr/share/doc/nb800-control-panel/copyright", kDataMode},
        {kPanelPackage, "usr/share/doc/nb800-control-panel/changelog.gz", kDataMode},
        {kPanelPackage, "usr/share/lintian/overrides/nb800-control-panel", kDataMode},
        // A shared library is not executable by itself.
        {kSimPackage, kSimLibrary.mid(1), kDataMode},
        {kSimPackage, "usr/bin/nb800-sim", kProgramMode},
        {kSimPackage, "usr/bin/nb800-control-panel-simulated", kProgramMode},
        {kSimPackage, "usr/share/applications/nb800-control-panel-simulated.desktop", kDataMode},
        {kSimPackage,
         "usr/share/metainfo/com.example.nb800_control_panel.simulated_unit.metainfo.xml",
         kDataMode},
        {kSimPackage, "usr/share/doc/nb800-simulated-unit/copyright", kDataMode},
        {kSimPackage, "usr/share/doc/nb800-simulated-unit/changelog.gz", kDataMode},
        {kPythonPackage, "usr/bin/nb800-ctl", kProgramMode},
        {kPythonPackage, "usr/share/man/man1/nb800-ctl.1.gz", kDataMode},
        {kPythonPackage, "usr/share/doc/python3-nb800/copyright", kDataMode},
        {kPythonPackage, "usr/share/doc/python3-nb800/changelog.gz", kDataMode},
        {kPythonPackage, "usr/share/doc/python3-nb800/examples/intensity_series.py", kDataMode},
        {kPythonPackage, "usr/share/doc/python3-nb800/examples/exposure_loop.py", kDataMode},
    };
    // The module, every file of it and nothing else (no bytecode of a test run, say).
    const QString module = QStringLiteral("usr/lib/python3/dist-packages/nb800/");
    // A new source file of the module has to be added to this list, or the check of the module
    // folder further down rejects it.
    for (const char* file :
         {"__init__.py", "_connection.py", "_version.py", "errors.py", "leds.py", "panel.py"}) {
        files.push_back({kPythonPackage, module + QLatin1String(file), kDataMode});
    }
#ifdef NB800_HAVE_EMBEDDED_FONT
    // The typeface compiled into the program comes with its licence.
    files.push_back(
        {kPanelPackage, "usr/share/doc/nb800-control-panel/SourceSans3-LICENSE.md", kDataMode});
#endif
    // Each package is listed once up front, as every file below is looked up in all three
    // listings.
    QMap<QString, QMap<QString, QString>> listings;
    for (const QString& package : kPackages) {
        listings.insert(package, PackageListing(DebFile(package)));
    }
    for (const PackagedFile& file : files) {
        SCOPED_TRACE((file.package + u' ' + file.path).toStdString());
        // value() returns an empty string for an absent path, so a missing file fails here just as
        // a wrong mode does.
        EXPECT_EQ(listings[file.package].value(file.path), file.mode);
        for (const QString& other : kPackages) {
            // dpkg by default refuses to overwrite a file that belongs to another package, so a
            // path in two packages would keep them from being installed side by side.
            EXPECT_TRUE(other == file.package || !listings[other].contains(file.path))
                << other.toStdString();
        }
    }
    for (const QString& path : listings[kPythonPackage].keys()) {
        // Folders end in '/' and are passed over, but files inside them are not:
        // "__pycache__/panel.cpython-312.pyc" below the module would be reported.
        if (path.startsWith(module) && !path.endsWith(u'/')) {
            EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const PackagedFile& file) {
                return file.path == path;
            })) << path.toStdString();
        }
    }
    // Nothing outside /usr: no configuration, in particular no loader configuration that
    // would add the private library folder to the system search.
    for (const QString& package : listings.keys()) {
        // PackageListing returns an empty map when it fails, and the loop below would then pass
        // without having looked at a single path.
        ASSERT_FALSE(listings[package].isEmpty()) << package.toStdString();
        for (const QString& path : listings[package].keys()) {
            // The folder entry "usr/" passes too, and the package's root entry never gets here
            // because PackageListing drops it. Something like "etc/ld.so.conf.d/x.conf" fails, and
            // so does its parent "etc/".
            EXPECT_TRUE(path.startsWith(QLatin1String("usr/")))
                << package.toStdString() << ": " << path.toStdString();
        }
    }
}

TEST(PackageFiles, DesktopEntriesAreValidAndStartTheirOwnPackagesProgram) {
    struct Entry {
        QString package;
        QString file;
        QString name;
    };
    const Entry entries[] = {
        {kPanelPackage, "/usr/share/applications/nb800-control-panel.desktop",
         "NIMBO/NB800 Control Panel"},
        {kSimPackage, "/usr/share/applications/nb800-control-panel-simulated.desktop",
         "NIMBO/NB800 Control Panel (simulated unit)"},
    };
    // All three packages lie in this one tree, which is removed with its temporary folder when the
    // test ends.
    const UnpackedPackages unpacked;
    ASSERT_TRUE(unpacked.ok());
    const QString validator = FindProgram(QStringLiteral("desktop-file-validate"));
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.file.toStdString());
        const QString path = unpacked.Path(entry.file);
        // The validator is optional: without it the checks of the entry's own values still run.
        if (!validator.isEmpty()) {
            const CommandResult validation = RunCommand(validator, {path});
            EXPECT_EQ(validation.exitCode, 0);
            // Both output streams must be empty, so a remark that leaves the exit code at 0 fails
            // the test as well.
            EXPECT_EQ(validation.out + validation.err, QString());
        }
        // A desktop entry is close enough to an INI file for QSettings to read these single
        // values. A missing file raises no error here; its values are empty, and the comparison of
        // Name fails.
        QSettings desktop(path, QSettings::IniFormat);
        desktop.beginGroup(QStringLiteral("Desktop Entry"));
        EXPECT_EQ(desktop.value(QStringLiteral("Name")).toString(), entry.name);
        // The windows' X11 instance name and Wayland app id are the entry's own name.
        EXPECT_EQ(desktop.value(QStringLiteral("StartupWMClass")).toString(),
                  QFileInfo(path).completeBaseName());
        // Exec names a program on PATH that this very package installs.
        const QString program =
            desktop.value(QStringLiteral("Exec")).toString().section(u' ', 0, 0);
        // Only the first word of Exec is kept, so arguments and field codes such as "%U" do not
        // matter. A slash would mean a fixed path instead of a lookup on PATH.
        EXPECT_FALSE(program.contains(u'/')) << program.toStdString();
        // Asks the listing of the entry's own package, because the unpacked tree cannot tell which
        // of the three packages a program came from.
        EXPECT_TRUE(PackageListing(DebFile(entry.package)).contains("usr/bin/" + program))
            << program.toStdString();
        const QString icon = desktop.value(QStringLiteral("Icon")).toString();
        // Icon holds a bare theme name, without folder or suffix, so both are added here. The file
        // may come from any of the three packages, as they share the tree.
        EXPECT_TRUE(
            QFileInfo(unpacked.Path("/usr/share/icons/hicolor/scalable/apps/" + icon + ".svg"))
                .isFile())
            << icon.toStdString();
    }
}

// Software centres list the panel, and the simulated unit as its add-on, from metadata that
// AppStream's own validator accepts, tied to the package's desktop entry.
TEST(PackageFiles, AppStreamMetadataIsValidAndLaunchesThePanelsEntry) {
    const QString appstream = FindProgram(QStringLiteral("appstreamcli"));
    if (appstream.isEmpty()) {
        GTEST_SKIP() << "appstreamcli is not installed";
    }
    const UnpackedPackages unpacked;
    ASSERT_TRUE(unpacked.ok());
    const QString panel = unpacked.Path(
        QStringLiteral("/usr/share/metainfo/com.example.nb800_control_panel.metainfo.xml"));
    const QString sim = unpacked.Path(QStringLiteral(
        "/usr/share/metainfo/com.example.nb800_control_panel.simulated_unit.metainfo.xml"));
    for (const QString& file : {panel, sim}) {
        SCOPED_TRACE(file.toStdString());
        // --no-net keeps the validator from checking the links in the metadata online, so the
        // result does not depend on a network.
        const CommandResult validation =
            RunCommand(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                   QStringLiteral("--pedantic"), file});
        EXPECT_EQ(validation.exitCode, 0) << (validation.out + validation.err).toStdString();
        // The text is searched as well as the exit code, so a warning fails the test even if the
        // validator ends with 0. Remarks marked with other letters are let through.
        EXPECT_FALSE(validation.out.contains(QLatin1String("W:")) ||
                     validation.out.contains(QLatin1String("E:")))
            << validation.out.toStdString();
    }
    QFile file(panel);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // These are plain text searches, not XML queries: the element must be written exactly like
    // this, with the same quotes and no extra spaces or attributes.
    EXPECT_THAT(text.toStdString(),
                ::testing::HasSubstr(
                    "<launchable type=\"desktop-id\">nb800-control-panel.desktop</launchable>"));
    // The closing quote belongs to the search, so version 1.2 is not satisfied by a release 1.2.3.
    // Further attributes, such as a date, may follow it.
    EXPECT_THAT(text.toStdString(),
                ::testing::HasSubstr("<release version=\"" NB800_PACKAGE_VERSION "\""));
    for (const char* keyword : {"microscopy", "fluorescence", "LED", "light source"}) {
        EXPECT_THAT(text.toStdString(),
                    ::testing::HasSubstr(std::string("<keyword>") + keyword + "</keyword>"));
    }
}

// `man nb800-control-panel` opens the panel's page: a link beside it, as dpkg installs it.
TEST(PackageFiles, ThePanelsManualPageGoesByThePackagesNameToo) {
    const QMap<QString, QString> listing = PackageListing(DebFile(kPanelPackage));
    // dpkg-deb prints a link as "path -> target", and PackageListing keeps all of that as the key.
    // Looking it up therefore checks the link's name, its relative target and, through the mode's
    // 'l', its type at once.
    EXPECT_EQ(listing.value(QStringLiteral(
                  "usr/share/man/man1/nb800-control-panel.1.gz -> NB800ControlPanel.1.gz")),
              QStringLiteral("lrwxrwxrwx"));
    const UnpackedPackages unpacked;
    ASSERT_TRUE(unpacked.ok());
    // canonicalFilePath follows links, so both names have to lead to the same file. The relative
    // target makes this work inside the unpacked tree, where an absolute one would point out of
    // it.
    EXPECT_EQ(
        QFileInfo(unpacked.Path(QStringLiteral("/usr/share/man/man1/nb800-control-panel.1.gz")))
            .canonicalFilePath(),
        QFileInfo(unpacked.Path(QStringLiteral("/usr/share/man/man1/NB800ControlPanel.1.gz")))
            .canonicalFilePath());
}

// Takes the programs from the listings instead of a fixed table, so a program added to usr/bin
// needs a manual page in the same package before this test passes again.
TEST(PackageFiles, EveryProgramHasAManualPageThatRendersWithoutWarnings) {
    const QString man = FindProgram(QStringLiteral("man"));
    if (man.isEmpty()) {
        GTEST_SKIP() << "man is not installed";
    }
    const UnpackedPackages unpacked;
    ASSERT_TRUE(unpacked.ok());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width and locale make the rendering independent of the caller's terminal and
    // language; in another language the heading "NAME" searched for below could be translated.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MAN_DISABLE_SECCOMP"), QStringLiteral("1"));
    for (const QString& package : kPackages) {
        const QMap<QString, QString> listing = PackageListing(DebFile(package));
        for (const QString& path : listing.keys()) {
            // The folder entry "usr/bin/" has the prefix as well and is sorted out by its final
            // slash.
            if (!path.startsWith(QLatin1String("usr/bin/")) || path.endsWith(u'/')) {
                continue;
            }
            const QString program = QFileInfo(path).fileName();
            const QString page = "usr/share/man/man1/" + program + ".1.gz";
            SCOPED_TRACE(page.toStdString());
            // The key must be the plain path. A page installed as a link would be missed here,
            // since its key goes on with " -> target".
            ASSERT_TRUE(listing.contains(page)) << package.toStdString();
            const CommandResult rendered = RunCommand(
                man,
                {QStringLiteral("--warnings"), QStringLiteral("-l"), unpacked.Path('/' + page)},
                environment);
            EXPECT_EQ(rendered.exitCode, 0);
            // Formatter warnings go to the error stream and need not change the exit code, so that
            // stream has to stay empty.
            EXPECT_EQ(rendered.err, QString());
            // "NAME", then the program and what it does (the line whatis and apropos show).
            const QRegularExpression nameLine(QStringLiteral("^NAME\n\\s+%1\\s+-\\s+\\S")
                                                  .arg(QRegularExpression::escape(program)),
                                              QRegularExpression::MultilineOption);
            // The page header comes before "NAME", so the pattern relies on the multiline option
            // for '^' to match at a later line. The program's name is escaped to be taken
            // literally.
            EXPECT_TRUE(rendered.out.contains(nameLine)) << rendered.out.toStdString();
        }
    }
}

// Takes the folders from the panel's own search functions and looks for the library there twice:
// without the launcher's folder it must not be found, with it the packaged file must be.
TEST(PackageFiles, SimulatedLibraryIsOutsideThePanelsOwnSearch) {
    const UnpackedPackages unpacked;
    ASSERT_TRUE(unpacked.ok());
    // Without this check the first search below would also come up empty for a library that was
    // never packaged, and would prove nothing.
    ASSERT_TRUE(QFileInfo(unpacked.Path(kSimLibrary)).isFile());
    // Puts the tree's root before each folder, "/usr/bin" becoming "<root>/usr/bin", and keeps
    // their order, which decides where the search looks first. A library installed on the test
    // machine itself stays out of it.
    const auto inUnpackedTree = [&](const QStringList& dirs) {
        QStringList mapped;
        for (const QString& dir : dirs) {
            mapped << unpacked.Path(dir);
        }
        return mapped;
    };
    const auto isFile = [](const QString& path) { return QFileInfo(path).isFile(); };
    // The installed panel started by itself: its own folder, then the system library folders.
    const QStringList ownSearch =
        DeviceLibrarySearchDirs(QStringLiteral("/usr/bin"), QString(), SystemLibraryDirs());
    // Fails if a package puts the library into a folder that the panel searches on its own.
    EXPECT_EQ(FindDeviceLibrary(inUnpackedTree(ownSearch), isFile), std::nullopt);
    // Started by the launcher, which names the private folder in LD_LIBRARY_PATH.
    const QStringList launcherSearch = DeviceLibrarySearchDirs(
        QStringLiteral("/usr/bin"), QFileInfo(kSimLibrary).path(), SystemLibraryDirs());
    // The launcher's folder is derived from kSimLibrary, so the expected file and the searched
    // folder move together if that path changes.
    EXPECT_EQ(FindDeviceLibrary(inUnpackedTree(launcherSearch), isFile),
              unpacked.Path(kSimLibrary));
}

// lintian with `options` on the packages, every tag shown.
CommandResult RunLintian(const QString& lintian, QStringList options) {
    // The options come in by value, so adding to them leaves the caller's list alone.
    options << QStringLiteral("--no-tag-display-limit");
    for (const QString& package : kPackages) {
        options << DebFile(package);
    }
    // Twice RunCommand's default limit. If lintian takes longer it is killed and finished stays
    // false, which the callers check.
    return RunCommand(lintian, options, QProcessEnvironment::systemEnvironment(), 240000);
}

TEST(PackageLint, LintianReportsNoError) {
    const QString lintian = FindProgram(QStringLiteral("lintian"));
    if (lintian.isEmpty()) {
        GTEST_SKIP() << "lintian is not installed";
    }
    // With --fail-on error only error tags turn the exit code bad; warnings do not fail this test.
    const CommandResult report =
        RunLintian(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error")});
    EXPECT_TRUE(report.finished);
    EXPECT_EQ(report.exitCode, 0) << report.out.toStdString() << report.err.toStdString();
    // Errors are also searched for in the report; the multiline '^' finds "E: " at the start of
    // any line, not only the first.
    EXPECT_FALSE(report.out.contains(
        QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
        << report.out.toStdString();
}

// The Python clients' package gives lintian nothing to say, down to its pedantic and
// informational tags.
TEST(PackageLint, LintianFindsNothingInThePythonClients) {
    const QString lintian = FindProgram(QStringLiteral("lintian"));
    if (lintian.isEmpty()) {
        GTEST_SKIP() << "lintian is not installed";
    }
    // Calls RunCommand directly because RunLintian would add the other two packages, whose remarks
    // are not the subject here.
    const CommandResult report =
        RunCommand(lintian,
                   {QStringLiteral("--pedantic"), QStringLiteral("-I"),
                    QStringLiteral("--no-tag-display-limit"), DebFile(kPythonPackage)},
                   QProcessEnvironment::systemEnvironment(), 240000);
    EXPECT_TRUE(report.finished);
    EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
    // The letters are lintian's marks for errors, warnings, informational, pedantic and
    // experimental tags. Only lines that go on with this package's name count, so "N: " notes do
    // not fail the test.
    EXPECT_FALSE(report.out.contains(QRegularExpression(
        QStringLiteral("^[EWIPX]: ") + kPythonPackage, QRegularExpression::MultilineOption)))
        << report.out.toStdString();
}

// Every program and library is built with Debian's hardening: lintian, asked for everything
// down to its informational tags, names no hardening tag.
TEST(PackageLint, LintianFindsEveryBinaryHardened) {
    // A plain if instead of #if, so the rest of the test is compiled in either kind of tree.
    if (!NB800_HARDENED) {
        GTEST_SKIP() << "this tree is built without the hardening (the sanitizer tree)";
    }
    const QString lintian = FindProgram(QStringLiteral("lintian"));
    if (lintian.isEmpty()) {
        GTEST_SKIP() << "lintian is not installed";
    }
    const CommandResult report =
        RunLintian(lintian, {QStringLiteral("--pedantic"), QStringLiteral("-I")});
    // Needed for the search below to mean something: a lintian that was killed or never started
    // may have printed no tags, which would look like a clean result. The exit code is left out,
    // as other tags are not this test's concern.
    EXPECT_TRUE(report.finished);
    // lintian prints the tag after the package's name and a space, as in "I: nb800-simulated-unit:
    // hardening-no-bindnow", so the leading space ties the match to the start of a word.
    EXPECT_FALSE(report.out.contains(QStringLiteral(" hardening-"))) << report.out.toStdString();
}

}  // namespace
}  // namespace nb800::package_test
