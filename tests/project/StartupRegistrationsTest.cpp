/*
 * Runs the start-up registration with importer lists swapped in through setImporterRegistration,
 * then reads back the registries and the result of the consistency check. Each swap is followed by
 * registerStartupRegistrations before anything is read. The registries outlive a single test, so
 * both tests end by registering the partial lists again for whatever runs next.
 */
#include "ProjectTestSupport.h"

#include "kernel/InformationTreeFactory.h"
#include "project/StartupRegistrations.h"

#include <gtest/gtest.h>

using namespace kernel;

namespace {

// A subset of the default lists in the same relative order, for example ImageStack before Vti. The
// check reports nothing for it, so an incomplete list is no error.
ImporterLists partialImporters()
{
    return {{"krv::ImageStackImporterFactory", "krv::VtiImporterFactory"},
            {"krv::VtpImporterFactory", "krv::ObjImporterFactory", "krv::StlImporterFactory"}};
}

// Known names in swapped relative order: Vti before Vg and Stl before Obj.
ImporterLists misorderedImporters()
{
    return {{"krv::VtiImporterFactory", "krv::VgImporterFactory"}, {"krv::StlImporterFactory", "krv::ObjImporterFactory"}};
}

}  // namespace

// The start-up calls fill all registries: 36 attribute keys, 56 node keys
// plus "InformationTreeNode", three updaters under eight versions, and the
// importer lists in their order.
TEST(StartupRegistrationsTest, RegistriesAreCompleteAfterStartUp)
{
    setImporterRegistration(&partialImporters);
    registerStartupRegistrations();
    EXPECT_EQ(checkStartupRegistrations(), QStringList());
    EXPECT_EQ(InformationTreeFactory::instance().attributeTypeCount(), 36u);
    EXPECT_EQ(InformationTreeFactory::instance().nodeTypeCount(), 57u);
    EXPECT_EQ(registeredImporterLists().meshFactories.size(), 3);

    // Running it again changes nothing.
    registerStartupRegistrations();
    EXPECT_EQ(InformationTreeFactory::instance().nodeTypeCount(), 57u);

    setImporterRegistration(&misorderedImporters);
    registerStartupRegistrations();
    // One message per list, dataset before mesh, each quoting the whole list as registered.
    EXPECT_EQ(checkStartupRegistrations(),
              QStringList({"dataset importer factories out of order: krv::VtiImporterFactory, krv::VgImporterFactory",
                           "mesh importer factories out of order: krv::StlImporterFactory, krv::ObjImporterFactory"}));
    setImporterRegistration(&partialImporters);
    registerStartupRegistrations();
}

// The default registration is the importers module's own list, read back by
// factory class name.
TEST(StartupRegistrationsTest, DefaultRegistrationReportsTheImportersModuleList)
{
    // A null function selects the default registration.
    setImporterRegistration(nullptr);
    registerStartupRegistrations();
    EXPECT_EQ(registeredImporterLists().datasetFactories,
              QStringList({"krv::VgImporterFactory", "krv::ImageStackImporterFactory", "krv::KretzfileImporterFactory",
                           "krv::VtiImporterFactory"}));
    EXPECT_EQ(registeredImporterLists().meshFactories,
              QStringList({"krv::VtpImporterFactory", "krv::ObjImporterFactory", "krv::StlImporterFactory",
                           "krv::PlyImporterFactory"}));
    EXPECT_EQ(checkStartupRegistrations(), QStringList());
    setImporterRegistration(&partialImporters);
    registerStartupRegistrations();
}
