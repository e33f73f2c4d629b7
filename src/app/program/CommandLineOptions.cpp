// The program's own command-line options, added by the program entry before
// it parses the command line.
#include "app/program/CommandLineOptions.h"

#include "app/program/CommandLineParser.h"

namespace krv {

// Each row of the table becomes one addOption call, so a further option needs an identifier and
// one more row.
bool registerProgramOptions(CommandLineParser& parser)
{
    struct Entry {
        int id;
        QStringList names;
        QString valueName;
        QString description;
    };
    const Entry entries[] = {
        {CommandLineParser::ConfigDirOption, {QStringLiteral("config-dir"), QStringLiteral("c")},
         QStringLiteral("path"), QStringLiteral("Use an alternative path for configuration files.")},
        {CommandLineParser::ImportSegmentationOption, {QStringLiteral("import-segmentation"), QStringLiteral("s")},
         QStringLiteral("file"), QStringLiteral("Import given segmentation into the dataset.")},
        {CommandLineParser::ImportMeshOption, {QStringLiteral("import-mesh"), QStringLiteral("m")},
         QStringLiteral("file"), QStringLiteral("Import given mesh into the dataset.")},
        {CommandLineParser::LogDebugOption, {QStringLiteral("log-debug"), QStringLiteral("d")},
         QStringLiteral("file"), QStringLiteral("Logs complete debugging output from PACs servers.")},
    };
    // The addOption call stands left of the && so that later rows are still added after one is
    // refused; swapped, the first duplicate would skip the rest.
    bool all = true;
    // The QString() default selects the text overload, so value() gives an empty string until a
    // parse finds the option.
    for (const Entry& e : entries)
        all = parser.addOption(e.id, QString(), e.names, e.valueName, e.description, false) && all;
    return all;
}

}  // namespace krv
