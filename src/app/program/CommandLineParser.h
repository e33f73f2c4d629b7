#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

namespace krv {

// The program's option table: every option has a fixed integer identifier and
// keeps its value (its default until a parse finds it on the command line).
class CommandLineParser : public QObject {
    Q_OBJECT
public:
    enum OptionId {
        HelpOption = 0,
        VersionOption = 1,
        FileArgument = 3,
        ImportSegmentationOption = 4,
        ImportMeshOption = 5,
        ConfigDirOption = 6,
        LogDebugOption = 10,
    };

    static CommandLineParser* instance();

    CommandLineParser();
    ~CommandLineParser() override;

    bool addOption(int id, QString defaultValue, QStringList names, QString valueName,
                   QString description, bool positional);
    bool addOption(int id, bool defaultValue, QStringList names, QString valueName,
                   QString description, bool positional);
    bool addOption(int id, bool defaultValue, QString name, QString valueName,
                   QString description, bool positional);

    // Parses the application's arguments.
    bool parse();
    // Parses the given arguments (the first is the program name); for tests.
    bool parse(const QStringList& arguments);

    QVariant value(int id) const;

    // Why the last parse failed ("Unknown option 'x'."); empty after success.
    QString errorText() const;

    void printHelp() const;
    static void printVersion();
    QString helpText() const;
    static QString versionText();

private:
    struct OptionRecord {
        int id = 0;
        QCommandLineOption option;
        QVariant value;
        bool positional = false;
    };

    bool addRecord(int id, const QVariant& defaultValue, const QStringList& names,
                   const QString& valueName, const QString& description, bool positional);

    QCommandLineParser m_parser;
    std::map<int, std::unique_ptr<OptionRecord>> m_options;
    QString m_errorText;
};

}  // namespace krv
