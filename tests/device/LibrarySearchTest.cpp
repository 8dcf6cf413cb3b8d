/*
 * Checks in which order folders are searched for the device library, and how the system folders
 * are read from a loader configuration. The search tests touch no real files:
 * DeviceLibrarySearchDirs turns the program folder, an LD_LIBRARY_PATH text and a fixed system
 * list into folders, and FindDeviceLibrary asks a callback about paths, which a set of names
 * answers. The configuration tests write real files into a temporary folder and pass in their own
 * function to expand include patterns. One of them feeds its result back into
 * DeviceLibrarySearchDirs, to show that relative entries are dropped there and not while reading.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "device/LibrarySearch.h"

namespace {

using nb800::DeviceLibrarySearchDirs;
using nb800::FindDeviceLibrary;

// Stands in for the machine's own system folders, so the results don't depend on where the tests
// run. The order matters: the expectations below follow it.
const QStringList kSystem{QStringLiteral("/usr/local/lib"),
                          QStringLiteral("/usr/lib/x86_64-linux-gnu"), QStringLiteral("/usr/lib")};

// One search: the inputs, the paths that count as existing files, and the path that must win.
struct SearchCase {
    const char* name;
    const char* programDir;
    const char* ldLibraryPath;
    // Compared as exact text with the paths asked for, so an entry matches only if the search
    // spells it the same way. Its order has no effect, as the entries go into a set.
    std::vector<const char*> filesPresent;
    const char* found;  // nullptr: none
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class LibrarySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LibrarySearch, FindsTheFirstLibraryInTheExpectedOrder) {
    QSet<QString> present;
    for (const char* file : GetParam().filesPresent) {
        present.insert(QString::fromLatin1(file));
    }
    // Keeps each path the search asks about, including those with no file, for the check at the
    // end.
    QStringList asked;
    const auto dirs =
        DeviceLibrarySearchDirs(QString::fromLatin1(GetParam().programDir),
                                QString::fromLatin1(GetParam().ldLibraryPath), kSystem);
    // Plays the file system: a path exists exactly when the case lists it.
    const std::optional<QString> found = FindDeviceLibrary(dirs, [&](const QString& path) {
        asked << path;
        return present.contains(path);
    });
    // Handled apart because the expected text can't be built from a null pointer.
    if (GetParam().found == nullptr) {
        EXPECT_EQ(found, std::nullopt);
    } else {
        EXPECT_EQ(found, std::optional<QString>(QString::fromLatin1(GetParam().found)));
    }
    // A relative path would depend on the current folder. Checking the questions and not just the
    // answer catches such a probe even when it finds nothing.
    for (const QString& path : asked) {
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << path.toStdString();
    }
}

// Several cases list a decoy that must lose. In LdLibraryPathInItsOwnOrder, /b is listed first
// among the files but /a stands first in the path, so /a wins; that case also shows that a
// semicolon separates entries as a colon does. In EmptyLdLibraryPathEntriesMeanNoCurrentDirectory,
// the text ":/x::" has empty entries around /x and only /x may count. UncleanFoldersAreNormalised
// needs /home/u/lib/../lib2/ to become /home/u/lib2 before the file name is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibrarySearch,
    ::testing::Values(SearchCase{"ProgramDirFirst",
                                 "/opt/nb800/bin",
                                 "/home/u/lib",
                                 {"/opt/nb800/bin/libNB800.so", "/home/u/lib/libNB800.so",
                                  "/usr/lib/libNB800.so"},
                                 "/opt/nb800/bin/libNB800.so"},
                      SearchCase{"LdLibraryPathBeforeSystem",
                                 "/opt/nb800/bin",
                                 "/home/u/lib:/srv/lib",
                                 {"/srv/lib/libNB800.so", "/usr/local/lib/libNB800.so"},
                                 "/srv/lib/libNB800.so"},
                      SearchCase{"LdLibraryPathInItsOwnOrder",
                                 "/opt/nb800/bin",
                                 "/a;/b",
                                 {"/b/libNB800.so", "/a/libNB800.so"},
                                 "/a/libNB800.so"},
                      SearchCase{"SystemDirsInOrder",
                                 "/opt/nb800/bin",
                                 "",
                                 {"/usr/lib/libNB800.so", "/usr/lib/x86_64-linux-gnu/libNB800.so"},
                                 "/usr/lib/x86_64-linux-gnu/libNB800.so"},
                      SearchCase{"RelativeLdLibraryPathEntriesAreIgnored",
                                 "/opt/nb800/bin",
                                 "lib:./here:../up",
                                 {"lib/libNB800.so", "here/libNB800.so", "../up/libNB800.so",
                                  "/usr/lib/libNB800.so"},
                                 "/usr/lib/libNB800.so"},
                      SearchCase{"EmptyLdLibraryPathEntriesMeanNoCurrentDirectory",
                                 "/opt/nb800/bin",
                                 ":/x::",
                                 {"libNB800.so", "./libNB800.so", "/x/libNB800.so"},
                                 "/x/libNB800.so"},
                      SearchCase{"CurrentDirectoryNeverSearched",
                                 "/opt/nb800/bin",
                                 "",
                                 {"libNB800.so", "./libNB800.so"},
                                 nullptr},
                      SearchCase{"NothingAnywhere", "/opt/nb800/bin", "/home/u/lib", {}, nullptr},
                      SearchCase{"UncleanFoldersAreNormalised",
                                 "/opt/nb800/bin/",
                                 "/home/u/lib/../lib2/",
                                 {"/home/u/lib2/libNB800.so"},
                                 "/home/u/lib2/libNB800.so"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LibrarySearchDirs, ListsEachFolderOnceInSearchOrderAndDropsRelativeOnes) {
    // The program folder gives /usr/lib. From the path text, rel is dropped as relative, /a is
    // added, /usr/lib is a repeat, and /a/ is a repeat once its slash is gone. The system list
    // then adds its first two folders, as its third, /usr/lib, is already there.
    const QStringList dirs = DeviceLibrarySearchDirs(
        QStringLiteral("/usr/lib"), QStringLiteral("rel:/a:/usr/lib:/a/"), kSystem);
    EXPECT_EQ(dirs, (QStringList{QStringLiteral("/usr/lib"), QStringLiteral("/a"),
                                 QStringLiteral("/usr/local/lib"),
                                 QStringLiteral("/usr/lib/x86_64-linux-gnu")}));
}

TEST(LibrarySearchDirs, AnEmptyProgramFolderIsNotTheCurrentFolder) {
    // With both texts empty, nothing may be put before the system folders, neither an empty entry
    // nor a dot.
    const QStringList dirs = DeviceLibrarySearchDirs(QString(), QString(), kSystem);
    EXPECT_EQ(dirs, kSystem);
}

TEST(SystemLibraryDirs, ReadsTheLoaderConfigurationWithIncludesThenTheDefaults) {
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its text is on disk before the configuration
    // is read.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Has to come before the writes below, as opening a file doesn't create its folder.
    QDir(dir.path()).mkdir(QStringLiteral("conf.d"));
    // Mixes the forms a line can take: a comment, a plain folder, an include relative to this
    // file's folder, a folder with leading blanks and a trailing comment, and a relative folder.
    write(QStringLiteral("ld.so.conf"),
          "# comment\n/first/lib\ninclude conf.d/*.conf\n  /last/lib  # trailing comment\n"
          "relative/lib\n");
    // The tab separates two entries on one line, so and/more is expected as an entry of its own.
    write(QStringLiteral("conf.d/a.conf"), "/from/a\n/also/a\tand/more\n");
    // Reading must not follow the loop for ever, and must go on to /from/b after it.
    write(QStringLiteral("conf.d/b.conf"), "include ../ld.so.conf\n/from/b\n");  // a loop
    // Doesn't match *.conf, so its folder must stay out of the list.
    write(QStringLiteral("conf.d/skip.txt"), "/not/included\n");

    const QStringList dirs = nb800::SystemLibraryDirs(
        dir.filePath(QStringLiteral("ld.so.conf")), [](const QString& pattern) {
            // Splits the pattern into its folder and the wildcard in its last part, which
            // entryList takes as a name filter. Sorting by name puts a.conf before b.conf, and the
            // expected order relies on that.
            const QFileInfo info(pattern);
            QStringList files;
            for (const QString& name :
                 QDir(info.absolutePath()).entryList({info.fileName()}, QDir::Files, QDir::Name)) {
                files << info.absolutePath() + u'/' + name;
            }
            return files;
        });
    // The included folders stand between /first/lib and /last/lib, at the place of the include
    // line. Entries after the sixth are checked for presence only, not for their position.
    ASSERT_GE(dirs.size(), 6);
    EXPECT_EQ(dirs.mid(0, 6),
              (QStringList{QStringLiteral("/first/lib"), QStringLiteral("/from/a"),
                           QStringLiteral("/also/a"), QStringLiteral("and/more"),
                           QStringLiteral("/from/b"), QStringLiteral("/last/lib")}));
    EXPECT_TRUE(dirs.contains(QStringLiteral("/usr/lib")));
    EXPECT_TRUE(dirs.contains(QStringLiteral("/lib")));
    EXPECT_FALSE(dirs.contains(QStringLiteral("/not/included")));
    // Relative entries reach the list but never the search.
    EXPECT_FALSE(DeviceLibrarySearchDirs(QString(), QString(), dirs)
                     .contains(QStringLiteral("relative/lib")));
}

TEST(SystemLibraryDirs, WithoutAConfigurationTheDefaultsRemain) {
    // The configuration file doesn't exist and the pattern function finds nothing, so what is left
    // can come only from the built-in defaults.
    const QStringList dirs = nb800::SystemLibraryDirs(QStringLiteral("/nonexistent/ld.so.conf"),
                                                      [](const QString&) { return QStringList{}; });
    EXPECT_TRUE(dirs.contains(QStringLiteral("/usr/lib")));
    EXPECT_TRUE(dirs.contains(QStringLiteral("/lib")));
#ifdef __x86_64__
    // This folder carries the processor's name, so it is expected only in a build for that
    // processor.
    EXPECT_TRUE(dirs.contains(QStringLiteral("/usr/lib/x86_64-linux-gnu")));
#endif
}

}  // namespace
