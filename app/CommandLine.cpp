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
               "\n"
               "Qt's own options (-platform NAME, -display DISPLAY, -style NAME, ...) are passed\n"
               "on to Qt.\n")
        .arg(program);
}

}  // namespace

QStringList ProcessArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

CommandLineOutcome ReadCommandLine(const QStringList& arguments) {
    const QString program = arguments.isEmpty() ? QStringLiteral("NB800ControlPanel")
                                                : QFileInfo(arguments.constFirst()).fileName();
    QCommandLineParser parser;
    // Qt's options are words after a single dash: -platform, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));
    }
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
    return {};
}
