/*
 * Runs the registrations that reading a project depends on, and can report where the registries
 * differ from the tables kept here. The importer step goes through a replaceable function pointer,
 * and the name lists it returns are stored in g_importers. The check reads those stored names but
 * asks the type factory and the updater registry directly. It registers nothing itself, so it has
 * to come after registerStartupRegistrations to give a useful answer.
 */
#include "project/StartupRegistrations.h"

#include "kernel/CaseRecordTypes.h"
#include "kernel/InformationTreeFactory.h"
#include "kernel/InformationTreeTypes.h"
#include "project/CaseUpdaterInterface.h"

#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeinfo>

namespace kernel {

namespace {

// The class name of an object, as its type reads in source ("krv::VgImporterFactory").
template <typename T>
QString className(const T& object)
{
    int status = 0;
    // The demangled name is a malloc buffer that belongs to the caller, or null on failure, when
    // the raw type name is used instead. The text is copied into the QString before the buffer is
    // freed, and free accepts null.
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && name ? name : typeid(object).name());
    std::free(name);
    return text;
}

template <typename T>
QStringList factoryNames()
{
    QStringList names;
    // The names keep the registry's order, which the order check later depends on.
    for (const krv::ImporterFactory<T>* factory : krv::ImporterFactory<T>::factories())
        names << className(*factory);
    return names;
}

// The importers module's own list.
ImporterLists registerIoImporters()
{
    // Has to run before the lists are read back, or the returned names would lack what it
    // registers.
    krv::registerImporters();
    return {factoryNames<krv::DatasetImporter>(), factoryNames<krv::MeshImporter>()};
}

// Never null, because the setter turns null into the default; it can be called without a test.
ImporterRegistration g_importerRegistration = &registerIoImporters;
// Empty until registerStartupRegistrations has run an importer registration.
ImporterLists g_importers;

const char* const attributeKeys[] = {
    "InformationTreeLinkURI", "ITBoolAttribute", "PRBoolAttribute", "ITDateAttribute", "ITDoubleAttribute",
    "ITFloatAttribute", "PRDoubleAttribute", "PRFloatAttribute", "ITSIntAttribute", "ITSLongAttribute",
    "PRSLongAttribute", "ITUIntAttribute", "ITULongAttribute", "PRULongAttribute", "ITStringAttribute",
    "PRStringAttribute", "ITStringVectorAttribute", "PRStringVectorAttribute", "ITUTCTimeAttribute",
    "PRDateTimeAttribute", "ITVec2fAttribute", "PRVec2fAttribute", "ITVec3dAttribute", "ITVec3fAttribute",
    "PRVec3dAttribute", "PRVec3fAttribute", "ITVec4dAttribute", "ITVec4fAttribute", "PRVec4dAttribute",
    "PRVec4fAttribute", "ITVec6fAttribute", "PRVec6fAttribute", "ITVec16dAttribute", "PRVec16dAttribute",
    "ITVec4iAttribute", "PRVec4iAttribute"};

// "InformationTreeNode" is not in this table: the check asks for it separately and adds one to the
// expected count.
const char* const nodeKeys[] = {
    "ITListDataContainer", "PRListDataContainer", "InformationTreeRoot", "CaseRecord", "ProjectRecord",
    "ApplicationSpec", "Feature", "Feature_List", "ITVec2fAttribute_List", "ITVec3dAttribute_List",
    "ITVec4dAttribute_List", "ITVec4fAttribute_List", "PRAnnotationGroup", "PRAnnotation",
    "PRAnnotationAppearance", "PRAnnotationAppearance_List", "PRDataElement", "PRDataElement_List",
    "PRDatasetGroup", "PRDataset", "PRDescriptionImage", "PRDescriptionImage_List", "PRImage_List",
    "PRDescriptionImageDatabase", "PRDetailedDescription", "PRShortDescription", "PRTranslateable",
    "PRTranslatedDescription", "PRTranslatedDescription_List", "PRHierarchies", "PRMaterial", "PRMaterial_List",
    "PRMaterialGroup", "PRMaterialGroup_List", "PRSegmentationMask", "PRSegmentationMask_List",
    "PRSegmentationMesh", "PRSegmentationMesh_List", "PRSegmentedStructure", "PRSegmentedStructure_List",
    "PRSegmentedStructureGroup", "PRSegmentedStructureGroup_List", "PRTreeElement_List", "PRSnapshot",
    "PRSnapshot_List", "PRStructureAppearance", "PRStructureAppearance_List", "PRTexture", "PRTexture_List",
    "PRTextureImageDatabase", "PRViewportState", "PRProjectData", "PRStudy", "PRStudyData", "PRAcquisition",
    "PRAcquisition_List"};

// Whether every name of actual appears in expected, in the same order.
bool inOrder(const QStringList& actual, const QStringList& expected)
{
    // Each search starts after the last match, so gaps are allowed but swaps, repeats and unknown
    // names are not. With expected A, B, C, D the list A, C passes (at goes to 1, then 3), while
    // C, A fails because A is not found from position 3 on. An empty list passes.
    int at = 0;
    for (const QString& name : actual) {
        const int found = expected.indexOf(name, at);
        if (found < 0)
            return false;
        at = found + 1;
    }
    return true;
}

}  // namespace

void setImporterRegistration(ImporterRegistration registration)
{
    // Stores the function without running it; the next registerStartupRegistrations does that.
    // Null brings the default back.
    g_importerRegistration = registration ? registration : &registerIoImporters;
}

const ImporterLists& registeredImporterLists()
{
    return g_importers;
}

void registerStartupRegistrations()
{
    static std::once_flag once;
    std::call_once(once, [] {
        InformationTreeFactory& factory = InformationTreeFactory::instance();
        registerInformationTreeTypes(factory);
        registerCaseRecordTypes(factory);
        registerCaseUpdaters();
    });
    // A registration set in place of the default (tests) is run in its turn.
    static ImporterRegistration done = nullptr;
    // Comparing with the last registration run keeps a repeated call from adding the same
    // importers again. A different function runs once and its result replaces both stored lists.
    if (done != g_importerRegistration) {
        done = g_importerRegistration;
        g_importers = g_importerRegistration();
    }
}

const QStringList& expectedDatasetImporterOrder()
{
    static const QStringList order = {"krv::VgImporterFactory", "krv::ImageStackImporterFactory",
                                      "krv::KretzfileImporterFactory", "krv::VtiImporterFactory"};
    return order;
}

const QStringList& expectedMeshImporterOrder()
{
    static const QStringList order = {"krv::VtpImporterFactory", "krv::ObjImporterFactory",
                                      "krv::StlImporterFactory", "krv::PlyImporterFactory"};
    return order;
}

QStringList checkStartupRegistrations()
{
    QStringList problems;
    const InformationTreeFactory& factory = InformationTreeFactory::instance();
    // The names find keys that are missing and the count after them finds extra ones that the
    // table does not list, so a new attribute type needs an entry in the table too.
    for (const char* key : attributeKeys)
        if (!factory.hasAttributeType(key))
            problems << QString("attribute type %1 is not registered").arg(key);
    if (factory.attributeTypeCount() != std::size(attributeKeys))
        problems << QString("%1 attribute types registered, %2 expected")
                        .arg(factory.attributeTypeCount())
                        .arg(std::size(attributeKeys));
    for (const char* key : nodeKeys)
        if (!factory.hasNodeType(key))
            problems << QString("node type %1 is not registered").arg(key);
    if (!factory.hasNodeType("InformationTreeNode"))
        problems << "node type InformationTreeNode is not registered";
    // The one added stands for "InformationTreeNode", asked for just above.
    if (factory.nodeTypeCount() != std::size(nodeKeys) + 1)
        problems << QString("%1 node types registered, %2 expected")
                        .arg(factory.nodeTypeCount())
                        .arg(std::size(nodeKeys) + 1);
    const CaseUpdaterInterface::Registry& updaters = CaseUpdaterInterface::registry();
    const FileFormatVersion sources[] = {{3, 0, 0}, {3, 0, 5}, {3, 1, 0}, {3, 1, 1}, {3, 2, 0}, {3, 3, 0}, {3, 4, 0}, {3, 5, 0}};
    // Paired with sources by index, so both arrays must change together. A 3.3.0 file, for
    // example, goes to 3.4.0, then 3.5.0, then 4.0.0.
    const FileFormatVersion targets[] = {{3, 4, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 0}, {3, 5, 0}, {4, 0, 0}};
    // The 8 in the message is plain text and has to follow the length of sources by hand.
    if (updaters.size() != std::size(sources))
        problems << QString("%1 updater versions registered, 8 expected").arg(updaters.size());
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        const auto found = updaters.find(sources[i]);
        // The end test comes first because the entry is then called to make an updater, which is
        // asked for its target version.
        if (found == updaters.end() || found->second()->targetVersion() != targets[i])
            problems << QString("no updater from %1 to %2")
                            .arg(QString::fromStdString(sources[i].toString()),
                                 QString::fromStdString(targets[i].toString()));
    }
    // An importer that is absent from the list is not reported here, since inOrder accepts gaps; a
    // factory missing from the expected list is.
    if (!inOrder(g_importers.datasetFactories, expectedDatasetImporterOrder()))
        problems << "dataset importer factories out of order: " + g_importers.datasetFactories.join(", ");
    if (!inOrder(g_importers.meshFactories, expectedMeshImporterOrder()))
        problems << "mesh importer factories out of order: " + g_importers.meshFactories.join(", ");
    return problems;
}

}  // namespace kernel
