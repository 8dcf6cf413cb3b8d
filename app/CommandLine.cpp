/*
 * Turns the argument list into a decision: run the panel, or write a text and end with an exit
 * code. ReadCommandLine takes the --scripting forms out by hand and gives the rest to a parser
 * that knows help, version and Qt's option names. Qt's options are only checked here, not acted
 * on. Errors win over help, and help wins over version. The scripting request reaches the caller
 * only in the outcome that runs the panel.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Qt's options for a GUI application, those that take a value first.
const char* const kQtValueOptions[] = {
    "platform",   "platformpluginpath", "platformtheme",   "plugin",
    "display",    "geometry",           "qwindowgeometry", "style",
    "stylesheet", "qwindowtitle",       "qwindowicon",     "session",
    "name"};
const char* const kQtFlagOptions[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

QString Usage(const QString& program) {
    return QStringLiteral(
               "Usage: %1 [OPTION]\n"
               "The desktop control panel of the NIMBO/NB800 LED light source. It looks for the\n"
               "device library libNB800.so beside itself, then in LD_LIBRARY_PATH, then in the\n"
               "system library folders (man NB800ControlPanel).\n"
               "\n"
               "  -h, --help     show this help and exit\n"
               "  -v, --version  show the panel's version and exit\n"
               "  --scripting    allow your scripts to control the panel for this run, through\n"
               "                 the socket $XDG_RUNTIME_DIR/nb800-control-panel/control\n"
               "                 (man nb800-ctl); they then have the power of your mouse\n"
               "  --scripting=PATH  the same, with the socket at PATH (in a folder of yours\n"
               "                 closed to everyone else)\n"
               "\n"
               "Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) are passed\n"
               "on to Qt.\n")
        .arg(program);
}

}  // namespace

// QCoreApplication::arguments() needs an application object, which does not exist yet, so argv is
// decoded here.
QStringList ProcessArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

CommandLineOutcome ReadCommandLine(const QStringList& given) {
    // Messages show the file name without its folder: "/usr/bin/NB800ControlPanel" gives
    // "NB800ControlPanel". The fixed name also keeps constFirst() from being called on an empty
    // list.
    const QString program = given.isEmpty() ? QStringLiteral("NB800ControlPanel")
                                            : QFileInfo(given.constFirst()).fileName();
    // --scripting takes its value only after '=': a word after it is no socket path.
    ScriptingRequest scripting;
    // Keeps the program name as its first element, because QCommandLineParser::parse() skips that
    // one.
    QStringList arguments;
    const QString kScripting = QStringLiteral("--scripting");
    for (const QString& argument : given) {
        if (argument == kScripting) {
            // Leaves the socket alone: "--scripting=/run/a --scripting" still asks for /run/a,
            // while a later "--scripting=/run/b" would replace it.
            scripting.forThisRun = true;
        } else if (argument.startsWith(kScripting + u'=')) {
            scripting.forThisRun = true;
            // The prefix is 11 characters and the '=' one more, so the path starts at index 12:
            // "--scripting=/run/a" gives "/run/a".
            scripting.socket = argument.mid(kScripting.size() + 1);
            if (scripting.socket.isEmpty()) {
                // Returns before the parser runs, so this error is reported even if --help is also
                // given.
                return {false, 2,
                        program + QStringLiteral(": --scripting= needs a socket path.\n") +
                            Usage(program)};
            }
        } else {
            arguments.append(argument);
        }
    }
    QCommandLineParser parser;
    // Qt's options are words after a single dash: -platform, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The value name makes the parser take the next word as the option's value. Without it,
    // "offscreen" in "-platform offscreen" would count as a positional argument and be refused
    // below.
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }
    // parse() only reports, where process() would print and exit by itself. The panel takes no
    // positional arguments, so "--scripting /run/a" fails here with "Unexpected argument
    // '/run/a'."; in that case parse() succeeded and errorText() is empty.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        const QString problem = parser.errorText().isEmpty()
                                    ? QStringLiteral("Unexpected argument '%1'.")
                                          .arg(parser.positionalArguments().value(0))
                                    : parser.errorText();
        return {false, 2, program + QStringLiteral(": ") + problem + u'\n' + Usage(program)};
    }
    if (parser.isSet(help)) {
        return {false, 0, Usage(program)};
    }
    if (parser.isSet(version)) {
        return {
            false, 0,
            QStringLiteral("NB800ControlPanel %1\n").arg(QStringLiteral(NB800_PRODUCT_VERSION))};
    }
    // The defaults already mean "run the panel"; only the scripting request has to be added.
    CommandLineOutcome outcome;
    outcome.scripting = scripting;
    return outcome;
}
