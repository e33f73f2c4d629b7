// The program's own command-line options, registered while the program loads so
// that the table is complete before main parses it.
#include "app/program/CommandLineParser.h"

namespace {

const QStringList configDirNames{QStringLiteral("config-dir"), QStringLiteral("c")};
const QString configDirValueName = QStringLiteral("path");
const QString configDirDescription = QStringLiteral("Use an alternative path for configuration files.");
const bool configDirRegistered = krv::CommandLineParser::instance()->addOption(
    krv::CommandLineParser::ConfigDirOption, QString(), configDirNames, configDirValueName,
    configDirDescription, false);

const QStringList importSegmentationNames{QStringLiteral("import-segmentation"), QStringLiteral("s")};
const QString importSegmentationValueName = QStringLiteral("file");
const QString importSegmentationDescription = QStringLiteral("Import given segmentation into the dataset.");
const bool importSegmentationRegistered = krv::CommandLineParser::instance()->addOption(
    krv::CommandLineParser::ImportSegmentationOption, QString(), importSegmentationNames,
    importSegmentationValueName, importSegmentationDescription, false);

const QStringList importMeshNames{QStringLiteral("import-mesh"), QStringLiteral("m")};
const QString importMeshValueName = QStringLiteral("file");
const QString importMeshDescription = QStringLiteral("Import given mesh into the dataset.");
const bool importMeshRegistered = krv::CommandLineParser::instance()->addOption(
    krv::CommandLineParser::ImportMeshOption, QString(), importMeshNames, importMeshValueName,
    importMeshDescription, false);

const QStringList logDebugNames{QStringLiteral("log-debug"), QStringLiteral("d")};
const QString logDebugValueName = QStringLiteral("file");
const QString logDebugDescription = QStringLiteral("Logs complete debugging output from PACs servers.");
const bool logDebugRegistered = krv::CommandLineParser::instance()->addOption(
    krv::CommandLineParser::LogDebugOption, QString(), logDebugNames, logDebugValueName,
    logDebugDescription, false);

}  // namespace
