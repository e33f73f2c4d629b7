#include "AppTestEnvironment.h"

#include "app/program/CommandLineOptions.h"
#include "app/program/CommandLineParser.h"

#include <gtest/gtest.h>

using krv::CommandLineParser;

namespace {

// A parser with the program's options, fresh for each case (values persist
// between parses of one parser).
std::unique_ptr<CommandLineParser> programParser()
{
    auto parser = std::make_unique<CommandLineParser>();
    EXPECT_TRUE(krv::registerProgramOptions(*parser));
    return parser;
}

QStringList args(std::initializer_list<const char*> words)
{
    QStringList list{QStringLiteral("Quorvane")};
    for (const char* w : words)
        list << QString::fromUtf8(w);
    return list;
}

}  // namespace

TEST(CommandLineParser, ProgramOptionsAreRegisteredByTheirList)
{
    CommandLineParser* parser = CommandLineParser::instance();
    krv::registerProgramOptions(*parser);
    for (int id : {0, 1, 3, 4, 5, 6, 10})
        EXPECT_TRUE(parser->value(id).isValid()) << id;
    EXPECT_FALSE(parser->value(2).isValid());
    EXPECT_FALSE(parser->value(7).isValid());
    EXPECT_FALSE(parser->addOption(6, QString(), QStringList{"again"}, "x", "y", false));
    const QString help = parser->helpText();
    for (const char* name : {"--config-dir", "-c", "--import-segmentation", "-s", "--import-mesh", "-m", "--log-debug",
                             "-d", "--help", "-h", "--version", "-v", "file"})
        EXPECT_TRUE(help.contains(QLatin1String(name))) << name;
}

TEST(CommandLineParser, NoArgumentsKeepDefaults)
{
    auto parser = programParser();
    ASSERT_TRUE(parser->parse(args({})));
    EXPECT_FALSE(parser->value(CommandLineParser::HelpOption).toBool());
    EXPECT_FALSE(parser->value(CommandLineParser::VersionOption).toBool());
    for (int id : {3, 4, 5, 6, 10})
        EXPECT_TRUE(parser->value(id).toString().isEmpty()) << id;
}

struct ParseCase {
    std::vector<const char*> words;
    int id;
    const char* expected;
};

TEST(CommandLineParser, ValuesByIdentifier)
{
    const ParseCase cases[] = {
        {{"/data/case.qvnm"}, 3, "/data/case.qvnm"},
        {{"/a.mhd", "/b.mhd"}, 3, "/a.mhd"},
        {{"-c", "/cfg"}, 6, "/cfg"},
        {{"--config-dir=/cfg"}, 6, "/cfg"},
        {{"-config-dir", "/cfg"}, 6, "/cfg"},
        {{"-c", "/first", "--config-dir=/second"}, 6, "/second"},
        {{"-s", "mask.vti", "-m", "mesh.stl"}, 4, "mask.vti"},
        {{"-s", "mask.vti", "-m", "mesh.stl"}, 5, "mesh.stl"},
        {{"--log-debug", "/tmp/log", "x.dcm"}, 10, "/tmp/log"},
    };
    for (const ParseCase& c : cases) {
        auto parser = programParser();
        QStringList list{QStringLiteral("Quorvane")};
        for (const char* w : c.words)
            list << QString::fromUtf8(w);
        ASSERT_TRUE(parser->parse(list)) << qPrintable(list.join(' '));
        EXPECT_EQ(parser->value(c.id).toString().toStdString(), c.expected) << qPrintable(list.join(' '));
    }
}

TEST(CommandLineParser, HelpAndVersionFlags)
{
    for (auto words : {args({"--help"}), args({"-h"}), args({"-help"}), args({"--help-all"}), args({"--help", "f.mhd"})}) {
        auto parser = programParser();
        ASSERT_TRUE(parser->parse(words)) << qPrintable(words.join(' '));
        EXPECT_TRUE(parser->value(CommandLineParser::HelpOption).toBool()) << qPrintable(words.join(' '));
    }
    auto parser = programParser();
    ASSERT_TRUE(parser->parse(args({"-version"})));
    EXPECT_TRUE(parser->value(CommandLineParser::VersionOption).toBool());
    EXPECT_EQ(CommandLineParser::versionText().toStdString(), "Quorvane " + QCoreApplication::applicationVersion().toStdString());
}

TEST(CommandLineParser, RejectedCommandLinesSayWhy)
{
    struct Case {
        QStringList words;
        const char* error;
    };
    const Case cases[] = {{args({"-s"}), "Missing value after '-s'."},
                          {args({"--no-such-option"}), "Unknown option 'no-such-option'."},
                          {args({"-x"}), "Unknown option 'x'."}};
    for (const Case& c : cases) {
        auto parser = programParser();
        EXPECT_FALSE(parser->parse(c.words)) << qPrintable(c.words.join(' '));
        EXPECT_EQ(parser->errorText().toStdString(), c.error);
        EXPECT_TRUE(parser->value(CommandLineParser::ImportSegmentationOption).toString().isEmpty());
    }
}
