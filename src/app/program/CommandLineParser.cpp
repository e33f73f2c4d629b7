/*
 * Puts a table with integer keys in front of QCommandLineParser. The addOption overloads differ in
 * the type of the default and meet in addRecord, which registers the option with Qt and stores a
 * record holding that default. parse() overwrites the values of the options it finds, and value()
 * reads them back, so options have to be added before parsing. Help and version are recorded like
 * other switches; printing them is left to the caller.
 */
#include "app/program/CommandLineParser.h"

#include <QCoreApplication>

#include <iostream>

namespace krv {

CommandLineParser* CommandLineParser::instance()
{
    // Function-local static: created on first use, thread-safe, destroyed at exit.
    static CommandLineParser parser;
    return &parser;
}

CommandLineParser::CommandLineParser()
{
    // Makes -config-dir mean the same as --config-dir, instead of a cluster of one-letter options.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Names and texts stay empty for these two because addRecord takes the finished options from
    // Qt.
    addOption(VersionOption, false, QStringList(), QString(), QString(), false);
    addOption(HelpOption, false, QStringList(), QString(), QString(), false);
    addOption(FileArgument, QString(), QStringList(), QStringLiteral("file"),
              QStringLiteral("Path to the image or project file."), true);
}

CommandLineParser::~CommandLineParser() = default;

bool CommandLineParser::addOption(int id, QString defaultValue, QStringList names, QString valueName,
                                  QString description, bool positional)
{
    return addRecord(id, QVariant(defaultValue), names, valueName, description, positional);
}

// A plain string literal passed as the default would land here, since a pointer converts to bool
// ahead of QString; pass a QString to get a text default.
bool CommandLineParser::addOption(int id, bool defaultValue, QStringList names, QString valueName,
                                  QString description, bool positional)
{
    return addRecord(id, QVariant(defaultValue), names, valueName, description, positional);
}

bool CommandLineParser::addOption(int id, bool defaultValue, QString name, QString valueName,
                                  QString description, bool positional)
{
    return addRecord(id, QVariant(defaultValue), QStringList{name}, valueName, description, positional);
}

bool CommandLineParser::addRecord(int id, const QVariant& defaultValue, const QStringList& names,
                                  const QString& valueName, const QString& description, bool positional)
{
    // Checked before m_parser is touched, so a repeated identifier leaves both the Qt parser and
    // the existing record unchanged.
    if (m_options.count(id))
        return false;
    // A placeholder for the positional argument, which has no option of its own.
    QCommandLineOption option(QStringLiteral("positional-placeholder-%1").arg(id));
    if (positional) {
        // This feeds the help text; the argument itself is fetched by position in parse().
        m_parser.addPositionalArgument(valueName, description, QString());
    } else if (id == HelpOption) {
        option = m_parser.addHelpOption();
    } else if (id == VersionOption) {
        option = m_parser.addVersionOption();
    } else {
        // A value name makes the option take a value; without one it is a plain switch.
        if (!valueName.isEmpty())
            option = QCommandLineOption(names, description, valueName, defaultValue.toString());
        else
            option = QCommandLineOption(names, description);
        m_parser.addOption(option);
    }
    auto record = std::make_unique<OptionRecord>(OptionRecord{id, option, defaultValue, positional});
    m_options.emplace(id, std::move(record));
    return true;
}

bool CommandLineParser::parse()
{
    return parse(QCoreApplication::arguments());
}

// Uses Qt's parse(), which reports errors to the caller, where process() would end the program.
// When Qt rejects the arguments, the records keep their earlier values.
bool CommandLineParser::parse(const QStringList& arguments)
{
    m_errorText.clear();
    if (!m_parser.parse(arguments)) {
        m_errorText = m_parser.errorText();
        return false;
    }
    const QStringList positionals = m_parser.positionalArguments();
    for (auto& entry : m_options) {
        OptionRecord& record = *entry.second;
        // Stays invalid unless the option is found, and an invalid value leaves the record alone.
        // A second parse therefore keeps what an earlier one stored for an option that is now
        // absent.
        QVariant value;
        if (record.positional) {
            // Further positional arguments are ignored.
            if (!positionals.isEmpty())
                value = positionals.first();
        } else if (m_parser.isSet(record.option)) {
            const QString text = m_parser.value(record.option);
            // A switch has no text and a Bool record, so it becomes true. An option with a text
            // default given as "--config-dir=" keeps the empty text.
            if (!text.isEmpty() || record.value.type() != QVariant::Bool)
                value = text;
            else
                value = true;
        }
        // Qt accepts --help-all without setting the help option; treat it as help.
        if (record.id == HelpOption && m_parser.optionNames().contains(QStringLiteral("help-all")))
            value = true;
        if (value.isValid())
            record.value = value;
    }
    if (!m_parser.unknownOptionNames().isEmpty()) {
        m_errorText = m_parser.errorText();
        return false;
    }
    return true;
}

QVariant CommandLineParser::value(int id) const
{
    const auto it = m_options.find(id);
    // An unknown identifier gives an invalid QVariant, which differs from the false of a switch
    // that was not given.
    return it == m_options.end() ? QVariant() : it->second->value;
}

QString CommandLineParser::errorText() const
{
    return m_errorText;
}

QString CommandLineParser::helpText() const
{
    return m_parser.helpText();
}

QString CommandLineParser::versionText()
{
    // Read at the time of the call, so the name and version must already be set, as Application's
    // constructor does.
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

void CommandLineParser::printHelp() const
{
    // The temporary byte array lives until the end of the statement, which keeps constData() valid
    // while it is written.
    std::cout << helpText().toLocal8Bit().constData() << std::endl;
}

void CommandLineParser::printVersion()
{
    std::cout << versionText().toLocal8Bit().constData() << std::endl;
}

}  // namespace krv

#include "moc_CommandLineParser.cpp"
