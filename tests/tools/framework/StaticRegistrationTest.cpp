// Tools from a static library that nothing else references register through
// the explicit list and keep their descriptors, groups, predicates and icons.
#include <gtest/gtest.h>

#include <QApplication>

#include "testtools/TestTools.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolSet.h"

TEST(StaticRegistration, BothTestToolsAreFound)
{
    static int argc = 1;
    static char name[] = "test_toolframework_static";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ToolRegistry& r = ToolRegistry::instance();
    r.registerTools({&registerFrameworkTestTools});
    ASSERT_TRUE(r.hasTool(0));
    ASSERT_TRUE(r.hasTool(1));
    const auto alpha = r.createToolInfo(0), beta = r.createToolInfo(1);
    EXPECT_EQ(alpha->identifier(), "test_alpha");
    EXPECT_EQ(alpha->group(), 0);
    EXPECT_EQ(beta->identifier(), "test_beta");
    EXPECT_EQ(beta->group(), 6);
    EXPECT_TRUE(alpha->inputInfo().accepts({}));
    EXPECT_FALSE(beta->inputInfo().accepts({}));
    EXPECT_TRUE(beta->inputInfo().accepts({1, 0, 0, 0, 11}));
    for (const auto& info : {alpha, beta})
        for (int style : {1, 2}) {
            const QIcon icon = info->icon(style);
            EXPECT_FALSE(icon.isNull()) << info->identifier().toStdString() << style;
            EXPECT_NE(icon.pixmap(32).toImage(), icon.pixmap(32, QIcon::Disabled).toImage());
        }
    // The two tools' pictures differ from each other and from the fallback.
    EXPECT_NE(alpha->icon(1).pixmap(32).toImage(), beta->icon(1).pixmap(32).toImage());
    EXPECT_NE(alpha->icon(1).pixmap(32).toImage(), r.createToolInfo(40)->icon(1).pixmap(32).toImage());
    std::shared_ptr<Tool> tool = r.createTool(1);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->getToolId(), 1);
    EXPECT_EQ(ToolSet::toolIdsOfGroup(6), QList<int>{1});
}
