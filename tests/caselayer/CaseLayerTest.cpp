// The case layer without a window: every kind of tool result applied to a
// small case (structures under a record root, their resources, a host that
// answers as the user would), and afterwards each mask or mesh entry names
// a live resource of its kind and no mask, mesh or picture resource is left
// without an entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <vtkCellArray.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "caselayer/CaseResultHost.h"
#include "kernel/ITList.h"
#include "kernel/MedicalCaseRecord.h"
#include "support/RecordStoreOf.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/Predicates.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/ITList.h"
#include "mainwindow/CaseRecordModuleStore.h"
#include "project/CaseRecordHelper.h"
#include "project/CaseRecordQueries.h"
#include "project/MedicalCaseRecordModule.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceLoadTask.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/VolumeSourceText.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "support/EventLoopWait.h"
#include "support/TestSupport.h"
#include "tasks/KRV_TaskManager.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/components/ui/ConnectedComponentsAnalysisTool.h"
#include "tools/crop/CropModifiers.h"
#include "tools/framework/ToolResult.h"
#include "volumerender/ui/Material.h"

namespace {

constexpr int side = 10;
using BoolMask = vorl::TImageDataset<bool, 3>;
using Mask8 = vorl::TImageDataset<unsigned char, 3>;
using Grey = vorl::TImageDataset<short, 3>;

QApplication* app()
{
    static QApplication* instance = nullptr;
    if (!instance) {
        static int argc = 1;
        static char name[] = "test_caselayer";
        static char* argv[] = {name, nullptr};
        instance = new QApplication(argc, argv);
        registerToolResultTypes();
    }
    return instance;
}

template <typename D>
vorl::DatasetPtr<D> volume()
{
    auto d = vorl::makeDataset<D>();
    const std::size_t dims[3] = {side, side, side};
    d->setDimensions(dims);
    return d;
}

std::size_t at(int x, int y, int z)
{
    return (std::size_t(z) * side + std::size_t(y)) * side + std::size_t(x);
}

// A bool mask set in the box [lo, hi] on every axis.
vorl::DatasetPtr<BoolMask> box(int lo, int hi)
{
    auto mask = volume<BoolMask>();
    for (int z = lo; z <= hi; ++z)
        for (int y = lo; y <= hi; ++y)
            for (int x = lo; x <= hi; ++x)
                mask->blocks.front().voxels[at(x, y, z)] = true;
    return mask;
}

vtkSmartPointer<vtkPolyData> triangle()
{
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(5, 0, 0);
    points->InsertNextPoint(0, 5, 0);
    vtkNew<vtkCellArray> cells;
    const vtkIdType ids[3] = {0, 1, 2};
    cells->InsertNextCell(3, ids);
    mesh->SetPoints(points);
    mesh->SetPolys(cells);
    return mesh;
}

ToolResult maskResult(const vorl::DatasetPtr<BoolMask>& mask)
{
    MaskResult r;
    r.mask = mask;
    return r;
}

long idOf(kernel::InformationTreeNode* entry)
{
    kernel::ITSLongAttribute* id = entry ? kernel::getDbId(entry) : nullptr;
    return id ? id->getValue() : -1;
}

// The count of set voxels of a stored mask and its box's lower corner.
long voxelsOf(const vorl::ImageDataset* mask)
{
    const auto* m = dynamic_cast<const Mask8*>(mask);
    return m ? long(std::count_if(m->blocks.front().voxels.begin(), m->blocks.front().voxels.end(),
                                  [](unsigned char v) { return v != 0; }))
             : -1;
}

// A case as the window holds it: structures in the record's list, their
// resources in the manager, the trees' part played by this host.
class Case : public krv::CaseResultHost {
public:
    Case() : layer(&resources)
    {
        app();
        layer.setRecordStore(&store);
        structures = dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(root.findByPath("Structures"))
                         ->getEntries();
        auto image = volume<Grey>();
        imageResource = new KRV_ResourceImage("/case/image.mhd", image.get());
        resources.addResource(imageResource);
        auto* series = new kernel::InformationTreeNode("image");
        series->setChild(new kernel::ITSLongAttribute("DB_ID"));
        static_cast<kernel::ITSLongAttribute*>(series->findByPath("DB_ID"))->getValue() = imageResource->id();
        root.setChild(series);
    }

    // Record and resources agree: each entry names a live resource of its
    // kind, and each mask, mesh and picture resource is named once.
    void expectInStep(const char* when)
    {
        SCOPED_TRACE(when);
        QList<int> named;
        for (kernel::CRSegmentedStructure* s : list()) {
            const long mask = idOf(s->getMask());
            const long mesh = idOf(s->getMesh(0));
            if (mask >= 0) {
                EXPECT_TRUE(dynamic_cast<KRV_ResourceMask*>(resources.getResource(int(mask)).get())) << s->getKey();
                EXPECT_EQ(layer.maskOf(s).get(), resources.getResource(int(mask)).get());
                named << int(mask);
            }
            if (mesh >= 0) {
                EXPECT_TRUE(dynamic_cast<KRV_ResourceMesh*>(resources.getResource(int(mesh)).get())) << s->getKey();
                EXPECT_EQ(layer.meshOf(s).get(), resources.getResource(int(mesh)).get());
                named << int(mesh);
            }
            EXPECT_TRUE(mask >= 0 || mesh >= 0) << s->getKey() << " holds neither";
        }
        for (kernel::CRAnnotationLeaf* leaf : leaves())
            if (krv::CaseEntries::resourceId(leaf) >= 0)
                named << int(krv::CaseEntries::resourceId(leaf));
        for (KrvResourceType type : {KrvResourceType::Mask, KrvResourceType::Mesh, KrvResourceType::Picture,
                                     KrvResourceType::Thumbnail})
            for (const KRV_ResourceManager::ResourcePtr& r : resources.getResources(type))
                EXPECT_EQ(named.count(r->id()), 1) << "resource " << r->id() << " named " << named.count(r->id());
    }

    QList<kernel::CRSegmentedStructure*> list() const
    {
        QList<kernel::CRSegmentedStructure*> out;
        for (std::uint32_t i = 0; i < structures->getChildCount(); ++i)
            if (auto* s = dynamic_cast<kernel::CRSegmentedStructure*>(structures->childAt(int(i))))
                out << s;
        return out;
    }

    KRV_ResourceMask* maskOf(int index) { return layer.maskOf(list().value(index)).get(); }

    // CaseResultHost
    kernel::CRSegmentedStructure* takeSelectedStructure(int kind) override
    {
        QList<kernel::CRSegmentedStructure*>& s = selected[kind == MaskKind ? 0 : 1];
        return s.isEmpty() ? nullptr : s.takeFirst();
    }
    Overwrite askOverwrite(int, kernel::CRSegmentedStructure*) override
    {
        ++questions;
        return answers.isEmpty() ? Overwrite::Cancel : answers.takeFirst();
    }
    bool askNewStructure(int, NewStructure& answer) override
    {
        if (declineNew)
            return false;
        answer.name = QStringLiteral("s%1").arg(++made);
        answer.color = Qt::red;
        return true;
    }
    // As the window's own roads make and drop structures: by the layer.
    kernel::CRSegmentedStructure* newStructure(int kind)
    {
        return layer.createStructure(kind, QStringLiteral("s%1").arg(++made), Qt::red, nullptr);
    }
    void discardStructure(kernel::CRSegmentedStructure* structure) { layer.removeStructure(structure); }
    // The window runs a case modification on a copy of the record and
    // swaps; the same steps in place here, then the emptied structures go
    // through the layer.
    void runCaseModification(CaseModifier& modifier)
    {
        modifier.apply(&root, &resources);
        for (int id : modifier.removedMaskIds)
            for (kernel::CRSegmentedStructure* s : list())
                if (idOf(s->getMask()) == id)
                    discardStructure(s);
    }
    kernel::CRAnnotation* currentAnnotation() override { return current; }
    Overwrite askOverwriteAnnotation(kernel::CRAnnotationLeaf* leaf) override
    {
        overwriteAsked << leaf;
        return annotationAnswer;
    }
    bool askNewAnnotation(NewAnnotation& answer) override
    {
        proposedNames << answer.name;
        answer.color = QColor(1, 2, 3);
        return !declineAnnotation;
    }
    void notePictureSize(const QSize& asked, const QSize& stored) override { sizeNotes << QList<QSize>{asked, stored}; }

    kernel::CRAnnotation* annotationRoot() { return kernel::getAnnotationRoot(&root); }
    // Every leaf of the annotation tree, depth first.
    QList<kernel::CRAnnotationLeaf*> leaves() { return leavesBelow(annotationRoot()); }
    static QList<kernel::CRAnnotationLeaf*> leavesBelow(kernel::CRAnnotation* group)
    {
        QList<kernel::CRAnnotationLeaf*> out;
        kernel::ITListDataContainer* entries = group ? kernel::getTreeElementList(group)->getEntries() : nullptr;
        for (int i = 0; entries && i < int(entries->getChildCount()); ++i) {
            if (auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(entries->childAt(i)))
                out << leaf;
            else
                out << leavesBelow(dynamic_cast<kernel::CRAnnotation*>(entries->childAt(i)));
        }
        return out;
    }

    KRV_ResourceManager resources{nullptr, nullptr};
    kernel::MedicalCaseRecord root;
    RecordStoreOf store{[this] { return &root; }};
    kernel::InformationTreeNode* structures = nullptr;
    KRV_ResourceImage* imageResource = nullptr;
    krv::CaseLayer layer;
    QList<kernel::CRSegmentedStructure*> selected[2];
    QList<Overwrite> answers;
    int questions = 0;
    int made = 0;
    bool declineNew = false;
    bool declineAnnotation = false;
    kernel::CRAnnotation* current = nullptr;
    Overwrite annotationAnswer = Overwrite::No;
    QList<kernel::CRAnnotationLeaf*> overwriteAsked;
    QStringList proposedNames;
    QList<QList<QSize>> sizeNotes;
};

}  // namespace

TEST(CaseLayer, EveryKindOfResultLandsWithRecordAndResourcesInStep)
{
    Case c;
    // Mask with its material linked, mesh with a placement, annotation with
    // picture, colouring: one list.
    auto mask = box(2, 5);
    MaskResult linked;
    linked.mask = mask;
    linked.materialMode = MaskMaterialMode::Link;
    linked.material = std::make_shared<Material>();
    linked.material->setName("Bone");
    auto placement = vtkSmartPointer<vtkMatrix4x4>::New();
    placement->SetElement(0, 3, 7.5);
    AnnotationsData note;
    note.type = AnnotationType::Image;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    StructureColoring coloring;
    coloring.colors.insert(reinterpret_cast<kernel::CRTreeElement*>(0x10), Qt::green);
    int masks = 0;
    QObject::connect(&c.layer, &krv::CaseLayer::maskChanged, [&] { ++masks; });
    const krv::CaseLayer::ApplyReport report = c.layer.applyResults(
        {ToolResult(std::move(linked)), ToolResult(MeshResult{triangle(), placement}),
         ToolResult(AnnotationResult{note, picture}), ToolResult(coloring), ToolResult()},
        c);
    ASSERT_EQ(report.outcome, krv::CaseLayer::Outcome::Applied) << report.text.toStdString();
    ASSERT_EQ(c.list().size(), 2);
    kernel::CRSegmentedStructure* maskStructure = c.list()[0];
    kernel::CRSegmentedStructure* meshStructure = c.list()[1];
    // The material is the caller's to link (it stands above the layer): the
    // report names the new structure and the result's material, and the
    // layer wrote no base material itself.
    ASSERT_EQ(report.materialLinks.size(), 1u);
    EXPECT_EQ(report.materialLinks[0].structure, maskStructure);
    ASSERT_TRUE(report.materialLinks[0].material);
    EXPECT_EQ(report.materialLinks[0].material->name(), QStringLiteral("Bone"));
    EXPECT_FALSE(kernel::hasBaseMaterial(maskStructure));
    {
        Material base;
        base.copyFrom(report.materialLinks[0].material.get(), true);
        base.linkAsBaseMaterial(maskStructure);
    }
    // The mask is a copy cropped to its content; the tool's own is untouched.
    const vorl::ImageDataset* stored = c.maskOf(0)->dataset();
    EXPECT_NE(stored, mask.get());
    EXPECT_EQ(stored->dimensions()[0], 4u);
    EXPECT_EQ(voxelsOf(stored), 64);
    EXPECT_TRUE(mask->blocks.front().voxels[at(2, 2, 2)]);
    EXPECT_EQ(masks, 2) << "the empty mask, then the result's";
    EXPECT_TRUE(kernel::hasBaseMaterial(maskStructure));
    // The mesh: a copy with the placement, row by row, and no colours.
    const std::shared_ptr<KRV_ResourceMesh> mesh = c.layer.meshOf(meshStructure);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->polyData()->GetNumberOfPoints(), 3);
    EXPECT_DOUBLE_EQ(kernel::getWorldMatrix(meshStructure->getMesh(0))->getValue()[3], 7.5);
    EXPECT_EQ(kernel::getTextureMethod(meshStructure->getMesh(0))->getValue(), 0u);
    EXPECT_EQ(QString::fromStdString(kernel::getFilename(meshStructure->getMesh(0))->getValue()), mesh->fileName());
    ASSERT_EQ(c.leaves().size(), 1);
    EXPECT_GE(krv::CaseEntries::resourceId(c.leaves()[0]), 0) << "the picture became a resource";
    c.expectInStep("after the list");

    // Overwriting: the selected structures keep their entries' places; the
    // mesh gets a new resource and the old one goes, after it.
    const long oldMesh = idOf(meshStructure->getMesh(0));
    int replaced = 0;
    QObject::connect(&c.layer, &krv::CaseLayer::meshAboutToBeReplaced, [&](kernel::CRSegmentedStructure*, vtkPolyData* old) {
        ++replaced;
        EXPECT_TRUE(c.resources.getResource(int(oldMesh))) << "told before the old resource goes";
        EXPECT_NE(idOf(meshStructure->getMesh(0)), oldMesh) << "after the entry names the new one";
        EXPECT_TRUE(old);
    });
    c.selected[0] = {maskStructure};
    c.selected[1] = {meshStructure};
    c.answers = {krv::CaseResultHost::Overwrite::Yes, krv::CaseResultHost::Overwrite::Yes};
    ASSERT_EQ(c.layer.applyResults({maskResult(box(0, 1)), ToolResult(MeshResult{triangle(), nullptr})}, c).outcome,
              krv::CaseLayer::Outcome::Applied);
    EXPECT_EQ(c.list().size(), 2);
    EXPECT_EQ(c.maskOf(0)->dataset(), stored) << "written in place: the views know it by its dataset";
    EXPECT_EQ(voxelsOf(stored), 8);
    EXPECT_NE(idOf(meshStructure->getMesh(0)), oldMesh);
    EXPECT_FALSE(c.resources.getResource(int(oldMesh)));
    EXPECT_EQ(replaced, 1);
    EXPECT_DOUBLE_EQ(kernel::getWorldMatrix(meshStructure->getMesh(0))->getValue()[3], 7.5)
        << "no placement keeps the stored one";
    c.expectInStep("after overwriting");

    // A case modification (the crop tool's) cuts every mask; the emptied
    // structure goes with its resource.
    c.answers.clear();
    ASSERT_EQ(c.layer.applyResults({maskResult(box(8, 9))}, c).outcome, krv::CaseLayer::Outcome::Applied);
    ASSERT_EQ(c.list().size(), 3);
    const vorl::DatasetBoundingBox crop(vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(5, 5, 5, 0, 0));
    DatasetBoundingBoxModifier change(crop, vorl::DatasetWorldEmbedding());
    c.runCaseModification(change);
    EXPECT_EQ(c.list().size(), 2) << "the mask outside the box went";
    EXPECT_EQ(c.imageResource->dataset()->dimensions()[0], 6u);
    c.expectInStep("after the case modification");
}

TEST(CaseLayer, ARefusedFailedOrDeclinedResultLeavesTheCaseAsItWas)
{
    Case c;
    auto empty = volume<BoolMask>();
    vtkNew<vtkPolyData> noPoints;
    auto nan = vtkSmartPointer<vtkMatrix4x4>::New();
    nan->SetElement(1, 3, std::numeric_limits<double>::quiet_NaN());
    const struct {
        const char* name;
        QList<ToolResult> results;
        const char* text;
    } refused[] = {
        {"a null mask", {ToolResult(MeshResult{triangle(), nullptr}), ToolResult(MaskResult{})},
         "A tool result holds no segmentation."},
        {"an empty mask", {maskResult(empty)}, "The segmentation is empty. Nothing was stored."},
        {"a mesh without points", {ToolResult(MeshResult{noPoints.Get(), nullptr})},
         "The 3D model has no points. Nothing was stored."},
        {"a NaN placement", {maskResult(box(1, 2)), ToolResult(MeshResult{triangle(), nan})},
         "The placement of the 3D model is not valid. Nothing was stored."},
    };
    for (const auto& r : refused) {
        const krv::CaseLayer::ApplyReport report = c.layer.applyResults(r.results, c);
        EXPECT_EQ(report.outcome, krv::CaseLayer::Outcome::Refused) << r.name;
        EXPECT_EQ(report.text, r.text) << r.name;
        EXPECT_TRUE(c.list().isEmpty()) << r.name;
        EXPECT_EQ(c.questions, 0) << r.name;
    }
    c.expectInStep("after the refusals");

    // Declined: the entries before stay, the declined one and those after
    // change nothing; its picture resource goes again. The material link of
    // the entry that stays is still reported, the later one's is not.
    c.declineAnnotation = true;
    AnnotationsData note;
    note.type = AnnotationType::Image;
    const auto linkedMask = [](int from, int to) {
        ToolResult r = maskResult(box(from, to));
        r.as<MaskResult>()->materialMode = MaskMaterialMode::Link;
        r.as<MaskResult>()->material = std::make_shared<Material>();
        return r;
    };
    const krv::CaseLayer::ApplyReport declined = c.layer.applyResults(
        {linkedMask(1, 2), ToolResult(AnnotationResult{note, QImage(2, 2, QImage::Format_RGB32)}), linkedMask(3, 4)},
        c);
    EXPECT_EQ(declined.outcome, krv::CaseLayer::Outcome::Cancelled);
    EXPECT_TRUE(declined.text.isEmpty());
    EXPECT_EQ(c.list().size(), 1);
    ASSERT_EQ(declined.materialLinks.size(), 1u);
    EXPECT_EQ(declined.materialLinks[0].structure, c.list()[0]);
    EXPECT_TRUE(c.resources.getResources(KrvResourceType::Picture).isEmpty());
    EXPECT_TRUE(c.resources.getResources(KrvResourceType::Thumbnail).isEmpty());
    c.expectInStep("after a declined annotation");

    // A structure the user does not name, an overwrite cancelled.
    c.declineNew = true;
    EXPECT_EQ(c.layer.applyResults({ToolResult(MeshResult{triangle(), nullptr})}, c).outcome,
              krv::CaseLayer::Outcome::Cancelled);
    c.declineNew = false;
    c.selected[0] = {c.list()[0]};
    const vorl::ImageDataset* before = c.maskOf(0)->dataset();
    const long voxels = voxelsOf(before);
    EXPECT_EQ(c.layer.applyResults({maskResult(box(0, 9))}, c).outcome, krv::CaseLayer::Outcome::Cancelled);
    EXPECT_EQ(voxelsOf(before), voxels);
    EXPECT_EQ(c.list().size(), 1);
    c.expectInStep("after the cancels");

    // Operations that cannot be done say why and change nothing.
    EXPECT_FALSE(c.layer.replaceMask(nullptr, box(1, 2).get()).isEmpty());
    EXPECT_FALSE(c.layer.replaceMask(c.list()[0], nullptr).isEmpty());
    EXPECT_FALSE(c.layer.replaceMesh(c.list()[0], nullptr, nullptr, false).isEmpty());
    EXPECT_FALSE(c.layer.replaceMesh(c.list()[0], triangle(), nan, false).isEmpty());
    EXPECT_EQ(idOf(c.list()[0]->getMesh(0)), -1);
    c.expectInStep("after a failed replacement");
}

namespace {

// A text annotation of a tool, named after its text.
AnnotationsData textNote(const QString& text, AnnotationType type = AnnotationType::Text)
{
    AnnotationsData d;
    d.type = type;
    d.text = text;
    d.startPoint = {{1, 2, 3}};
    d.viewports = {{true, false, false, true}};
    d.areaPoints = {{{0, 0, 0}}, {{4, 0, 0}}};
    d.transparency = 0.5;
    return d;
}

std::string textOf(kernel::InformationTreeNode* node, const char* key)
{
    kernel::InformationTreeAttribute* a = node ? node->findByPath(key) : nullptr;
    return a ? a->toString() : std::string("<none>");
}

}  // namespace

// Every road of an annotation result: the layer makes or rewrites the leaf
// and tells it by its signals; a declined road leaves the record byte for
// byte as it was and takes back the picture it stored, and a rewritten
// leaf's old picture goes with it.
TEST(CaseLayerAnnotations, EachRoadOfAResultChangesTheRecordOnlyAsAnswered)
{
    using Overwrite = krv::CaseResultHost::Overwrite;
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const struct {
        const char* name;
        bool standOnOld;  // the old leaf is current
        AnnotationType type;
        Overwrite answer;
        bool declineNew;
        krv::CaseLayer::Outcome outcome;
        int added, changed;
    } roads[] = {
        {"new, nothing current", false, AnnotationType::Text, Overwrite::No, false, krv::CaseLayer::Outcome::Applied, 1, 0},
        {"overwrite yes", true, AnnotationType::Text, Overwrite::Yes, false, krv::CaseLayer::Outcome::Applied, 0, 1},
        {"overwrite no", true, AnnotationType::Text, Overwrite::No, false, krv::CaseLayer::Outcome::Applied, 1, 0},
        {"overwrite cancelled", true, AnnotationType::Text, Overwrite::Cancel, false, krv::CaseLayer::Outcome::Cancelled, 0, 0},
        {"new cancelled", false, AnnotationType::Text, Overwrite::No, true, krv::CaseLayer::Outcome::Cancelled, 0, 0},
        {"another kind current", true, AnnotationType::Arrow, Overwrite::Yes, false, krv::CaseLayer::Outcome::Applied, 1, 0},
        {"picture not stored", false, AnnotationType::Image, Overwrite::No, true, krv::CaseLayer::Outcome::Cancelled, 0, 0},
        {"picture stored", true, AnnotationType::Image, Overwrite::No, false, krv::CaseLayer::Outcome::Applied, 1, 0},
        {"picture overwritten", true, AnnotationType::Image, Overwrite::Yes, false, krv::CaseLayer::Outcome::Applied, 0, 1},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.name);
        Case c;
        kernel::CRAnnotation* group = new kernel::CRAnnotation();
        kernel::getName(group)->setValue("g");
        kernel::getTreeElementList(c.annotationRoot())->getEntries()->addChild(group);
        auto* old = new kernel::CRAnnotationLeaf();
        kernel::getName(old)->setValue("old");
        old->getChild<kernel::ITStringAttribute>("AnnotationType")->setValue(
            annotationTypeToString(r.type == AnnotationType::Arrow ? AnnotationType::Text : r.type).toStdString());
        old->getChild<kernel::ITVec4iAttribute>("Color")->setValue({{9, 9, 9, 255}});
        kernel::getTreeElementList(group)->getEntries()->addChild(old);
        const int oldPicture = r.type == AnnotationType::Image ? c.layer.addPicture(QImage(2, 2, QImage::Format_RGB32)) : -1;
        krv::CaseEntries::setResourceId(old, oldPicture);
        const auto pictureCount = [&] {
            return c.resources.getResources(KrvResourceType::Picture).size() +
                   c.resources.getResources(KrvResourceType::Thumbnail).size();
        };
        const int pictures = pictureCount();
        c.current = r.standOnOld ? old : nullptr;
        c.annotationAnswer = r.answer;
        c.declineAnnotation = r.declineNew;
        const std::string before = c.annotationRoot()->serialize();
        QList<kernel::CRAnnotationLeaf*> added, changed;
        QObject::connect(&c.layer, &krv::CaseLayer::annotationAdded, [&](kernel::CRAnnotationLeaf* l) { added << l; });
        QObject::connect(&c.layer, &krv::CaseLayer::annotationChanged, [&](kernel::CRAnnotationLeaf* l) { changed << l; });

        AnnotationsData note = textNote(QString(70, 'n') + QChar(0x07), r.type);
        note.nameFromText = true;
        note.imageWidth = 200;  // and no height: the picture's own
        const QImage picture = r.type == AnnotationType::Image ? wide : QImage();
        const krv::CaseLayer::ApplyReport report = c.layer.applyResults({ToolResult(AnnotationResult{note, picture})}, c);
        EXPECT_EQ(report.outcome, r.outcome) << report.text.toStdString();
        EXPECT_EQ(added.count(), r.added);
        EXPECT_EQ(changed.count(), r.changed);
        EXPECT_EQ(c.overwriteAsked.size(), r.standOnOld && r.type != AnnotationType::Arrow ? 1 : 0)
            << "asked only for a current leaf of the result's kind";
        if (r.type == AnnotationType::Image)
            EXPECT_EQ(c.sizeNotes, (QList<QList<QSize>>{{QSize(200, 0), QSize(200, 100)}}));
        c.expectInStep(r.name);
        if (r.outcome == krv::CaseLayer::Outcome::Cancelled) {
            EXPECT_EQ(c.annotationRoot()->serialize(), before) << "the record as it was";
            EXPECT_EQ(pictureCount(), pictures);
            continue;
        }
        kernel::CRAnnotationLeaf* leaf = r.added ? added.value(0) : changed.value(0);
        ASSERT_TRUE(leaf);
        // The text XML can hold; the answered name and colour for a new
        // leaf, the old ones kept for a rewritten one.
        const std::string text = textOf(leaf, "AnnotationText");
        EXPECT_EQ(QString::fromStdString(text), QString(70, 'n') + QChar(0xFFFD));
        EXPECT_EQ(textOf(leaf, "AnnotationType"), annotationTypeToString(r.type).toStdString());
        EXPECT_EQ(leaf->getChild<kernel::ITVec3dAttribute>("AnnotationStart")->getValue(), (std::array<double, 3>{{1, 2, 3}}));
        EXPECT_DOUBLE_EQ(leaf->getChild<kernel::ITDoubleAttribute>("Transparency")->getValue(), 0.5);
        EXPECT_EQ(kernel::getAnnotationAreaPoints(leaf)->getEntries()->getChildCount(), 2u);
        if (r.added) {
            EXPECT_EQ(c.proposedNames, QStringList{QString(64, 'n')});
            EXPECT_EQ(textOf(leaf, "Name"), std::string(64, 'n'));
            EXPECT_EQ(leaf->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{1, 2, 3, 255}}));
            // In the group of the current leaf, else at the top.
            kernel::CRAnnotation* home = r.standOnOld ? group : c.annotationRoot();
            kernel::ITListDataContainer* entries = kernel::getTreeElementList(home)->getEntries();
            EXPECT_EQ(entries->childAt(int(entries->getChildCount()) - 1), leaf) << "last in its group";
            EXPECT_EQ(c.leaves().size(), 2);
        } else {
            EXPECT_EQ(leaf, old);
            EXPECT_EQ(textOf(leaf, "Name"), "old");
            EXPECT_EQ(leaf->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{9, 9, 9, 255}}));
            EXPECT_EQ(c.leaves().size(), 1);
        }
        if (r.type == AnnotationType::Image) {
            auto* stored = dynamic_cast<KRV_ResourceThumbnail*>(
                c.resources.getResource(int(krv::CaseEntries::resourceId(leaf))).get());
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->image().size(), QSize(200, 100)) << "scaled without keeping the aspect";
            EXPECT_EQ(bool(c.resources.getResource(oldPicture)), !r.changed) << "a picture no leaf names goes";
            EXPECT_EQ(pictureCount(), pictures + r.added);
        }
    }
}

// A colouring goes to the leaves it names, a group's to the leaves below
// it, the tree breadth first (a leaf's own colour wins); keys outside the
// tree are never read, and invalid colours change nothing.
TEST(CaseLayerAnnotations, AColouringTakesTheTreeBreadthFirstAndIgnoresWhatItDoesNotHold)
{
    Case c;
    kernel::ITListDataContainer* top = kernel::getTreeElementList(c.annotationRoot())->getEntries();
    auto* group = new kernel::CRAnnotation();
    top->addChild(group);
    QList<kernel::CRAnnotationLeaf*> leaves;
    for (kernel::CRAnnotation* home : {group, group, c.annotationRoot()}) {
        auto* leaf = new kernel::CRAnnotationLeaf();
        leaf->getChild<kernel::ITVec4iAttribute>("Color")->setValue({{9, 9, 9, 255}});
        kernel::getTreeElementList(home)->getEntries()->addChild(leaf);
        leaves << leaf;
    }
    QList<QList<kernel::CRAnnotationLeaf*>> recoloured;
    QObject::connect(&c.layer, &krv::CaseLayer::annotationsRecoloured,
                     [&](const QList<kernel::CRAnnotationLeaf*>& l) { recoloured << l; });
    StructureColoring coloring;
    coloring.colors.insert(leaves[1], QColor(4, 5, 6, 128));
    coloring.colors.insert(group, QColor(1, 2, 3));
    coloring.colors.insert(leaves[2], QColor());
    coloring.colors.insert(reinterpret_cast<kernel::CRTreeElement*>(0x10), Qt::white);
    coloring.colors.insert(c.annotationRoot(), Qt::white);
    ASSERT_EQ(c.layer.applyResults({ToolResult(coloring)}, c).outcome, krv::CaseLayer::Outcome::Applied);
    const auto colourOf = [](kernel::CRAnnotationLeaf* leaf) {
        return leaf->getChild<kernel::ITVec4iAttribute>("Color")->getValue();
    };
    EXPECT_EQ(colourOf(leaves[0]), (std::array<int, 4>{{1, 2, 3, 255}}));
    EXPECT_EQ(colourOf(leaves[1]), (std::array<int, 4>{{4, 5, 6, 128}}));
    EXPECT_EQ(colourOf(leaves[2]), (std::array<int, 4>{{9, 9, 9, 255}})) << "an invalid colour, and the root is no row";
    ASSERT_EQ(recoloured.count(), 1);
    EXPECT_EQ(recoloured[0], (QList<kernel::CRAnnotationLeaf*>{leaves[0], leaves[1]}));
    // Nothing it holds: no signal.
    StructureColoring stray;
    stray.colors.insert(reinterpret_cast<kernel::CRTreeElement*>(0x20), Qt::white);
    ASSERT_EQ(c.layer.applyResults({ToolResult(stray)}, c).outcome, krv::CaseLayer::Outcome::Applied);
    EXPECT_EQ(recoloured.count(), 1);
}

// A mesh read from a file joins the case as a new structure's: its entry
// names the resource, with the longest side of its box as texture scale, its
// polygons as the original size and its point colours drawn; a texture
// picture is named by its hash. A refusal drops the resource and changes
// neither record nor resources.
TEST(CaseLayer, AnImportedMeshJoinsItsNewStructureAndRefusalsChangeNothing)
{
    Case c;
    kernel::CRSegmentedStructure* fresh = c.layer.createStructure(krv::CaseResultHost::MeshKind, "imported", Qt::red,
                                                                   nullptr, krv::CaseLayer::NewData::None);
    ASSERT_TRUE(fresh);
    QSignalSpy changed(&c.layer, &krv::CaseLayer::meshChanged);
    const auto meshes = [&] { return c.resources.getResources(KrvResourceType::Mesh).size(); };
    const auto fileMesh = [](vtkPolyData* data) { return std::make_unique<KRV_ResourceMesh>("/in/arm.obj", data); };

    const struct {
        const char* name;
        kernel::CRSegmentedStructure* structure;
        bool withMesh;
        bool withData;
        const char* text;
    } refused[] = {
        {"no structure", nullptr, true, true, "The structure cannot hold a 3D model."},
        {"no resource", fresh, false, false, "The file holds no 3D model."},
        {"a resource without data", fresh, true, false, "The file holds no 3D model."},
    };
    for (const auto& r : refused) {
        std::unique_ptr<KRV_ResourceMesh> mesh = r.withMesh ? fileMesh(r.withData ? triangle().Get() : nullptr) : nullptr;
        EXPECT_EQ(c.layer.addImportedMesh(r.structure, std::move(mesh)), r.text) << r.name;
        EXPECT_EQ(meshes(), 0) << r.name;
        EXPECT_EQ(idOf(fresh->getMesh(0)), -1) << r.name;
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(c.layer.setMeshTexture(fresh, "0123abcd").isEmpty()) << "no mesh to draw with a picture";

    // Coloured points, a box of 5 x 5 x 0 and one polygon.
    vtkSmartPointer<vtkPolyData> coloured = triangle();
    vtkNew<vtkUnsignedCharArray> rgb;
    rgb->SetName("RGB");
    rgb->SetNumberOfComponents(3);
    for (int i = 0; i < 3; ++i)
        rgb->InsertNextTuple3(200, 10, 10);
    coloured->GetPointData()->AddArray(rgb);
    std::unique_ptr<KRV_ResourceMesh> mesh = fileMesh(coloured);
    const KRV_ResourceMesh* resource = mesh.get();
    ASSERT_EQ(c.layer.addImportedMesh(fresh, std::move(mesh)), QString());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(c.layer.meshOf(fresh).get(), resource);
    EXPECT_EQ(kernel::getFilename(fresh->getMesh(0))->getValue(), "/in/arm.obj");
    EXPECT_DOUBLE_EQ(kernel::getTextureScale(fresh->getMesh(0))->getValue(), 5.0);
    EXPECT_DOUBLE_EQ(kernel::getOriginalStructureSize(fresh)->getValue(), 1.0);
    EXPECT_EQ(kernel::getTextureMethod(fresh->getMesh(0))->getValue(), krv::CaseLayer::colouredPointsTextureMethod);
    c.expectInStep("after the import");

    // A second model for the same structure would leave the first unnamed.
    const long id = idOf(fresh->getMesh(0));
    EXPECT_EQ(c.layer.addImportedMesh(fresh, fileMesh(triangle())), "The structure holds a 3D model already.");
    EXPECT_EQ(idOf(fresh->getMesh(0)), id);
    EXPECT_EQ(meshes(), 1);
    EXPECT_FALSE(c.layer.setMeshTexture(fresh, QString()).isEmpty()) << "no picture named";
    EXPECT_EQ(changed.count(), 1);

    ASSERT_EQ(c.layer.setMeshTexture(fresh, "0123abcd"), QString());
    EXPECT_EQ(kernel::getTextureFileHash(fresh->getMesh(0))->getValue(), "0123abcd");
    EXPECT_EQ(kernel::getTextureMethod(fresh->getMesh(0))->getValue(), krv::CaseLayer::uvTextureMethod);
    EXPECT_EQ(changed.count(), 2);
    c.expectInStep("after the texture");
}

// The components tool's undo reaches the case: an edit taken back before
// Apply leaves the selected structure's mask as it was.
TEST(CaseLayer, TheComponentsToolsUndoneEditIsWhatIsApplied)
{
    Case c;
    ASSERT_EQ(c.layer.applyResults({maskResult(box(1, 3)), maskResult(box(6, 6))}, c).outcome,
              krv::CaseLayer::Outcome::Applied);
    ASSERT_EQ(c.list().size(), 2);
    // One structure holding both boxes: a 27-voxel cube and a loose voxel.
    auto both = box(1, 3);
    both->blocks.front().voxels[at(6, 6, 6)] = true;
    c.selected[0] = {c.list()[0]};
    c.answers = {krv::CaseResultHost::Overwrite::Yes};
    ASSERT_EQ(c.layer.applyResults({maskResult(both)}, c).outcome, krv::CaseLayer::Outcome::Applied);
    kernel::getOriginalDataType(c.list()[0])->getValue() = "Mask";
    const long stored = voxelsOf(c.maskOf(0)->dataset());
    ASSERT_EQ(stored, 28);

    auto image = volume<Grey>();
    ConnectedComponentsAnalysisTool tool;
    tool.setResourceManager(&c.resources);
    tool.setInputDataset(image.get());
    tool.setInputStructure(c.list()[0]);
    tool.waitForJob();
    tool.applyDefault();  // keeps the largest component: the loose voxel goes
    tool.waitForJob();
    QList<ToolResult> edited = tool.results();
    ASSERT_EQ(edited.size(), 1);
    ASSERT_TRUE(edited[0].as<MaskResult>());
    tool.undo();
    tool.waitForJob();
    const QList<ToolResult> undone = tool.results();
    ASSERT_EQ(undone.size(), 1);

    c.selected[0] = {c.list()[0]};
    c.answers = {krv::CaseResultHost::Overwrite::Yes};
    ASSERT_EQ(c.layer.applyResults(undone, c).outcome, krv::CaseLayer::Outcome::Applied);
    EXPECT_EQ(voxelsOf(c.maskOf(0)->dataset()), stored);
    // The edit itself, applied, drops the voxel.
    c.selected[0] = {c.list()[0]};
    c.answers = {krv::CaseResultHost::Overwrite::Yes};
    ASSERT_EQ(c.layer.applyResults(edited, c).outcome, krv::CaseLayer::Outcome::Applied);
    EXPECT_EQ(voxelsOf(c.maskOf(0)->dataset()), 27);
    c.expectInStep("after the tool's results");
}

// How entries name their resources: read without touching the record, an
// id kept as text still found, written only where asked, and the
// structure look-ups add no entry to a structure that has none.
TEST(CaseEntries, IdsAreReadWithoutChangingTheRecordAndWrittenOnlyWhereAsked)
{
    using krv::CaseEntries;
    const auto typed = [](long value) {
        return [value] {
            auto* a = new kernel::ITSLongAttribute("DB_ID");
            a->setValue(value);
            return static_cast<kernel::InformationTreeAttribute*>(a);
        };
    };
    const auto text = [](const char* value) {
        return [value] {
            auto* a = new kernel::ITStringAttribute("DB_ID");
            a->setValue(value);
            return static_cast<kernel::InformationTreeAttribute*>(a);
        };
    };
    const struct {
        const char* name;
        std::function<kernel::InformationTreeAttribute*()> id;  // null: no id child
        long read;
        bool watched;
    } cases[] = {
        {"a typed id", typed(7), 7, true},
        {"a negative id", typed(-3), -1, true},
        {"an id kept as text", text(" 12 "), 12, false},
        {"a text that is no number", text("x"), -1, false},
        {"no id at all", nullptr, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kernel::InformationTreeNode entry("entry");
        if (c.id)
            ASSERT_TRUE(entry.setChild(c.id()));
        const std::uint32_t children = entry.getChildCount();
        EXPECT_EQ(CaseEntries::resourceId(&entry), c.read);
        EXPECT_EQ(CaseEntries::watchedId(&entry) != nullptr, c.watched);
        EXPECT_EQ(CaseEntries::canNameResource(&entry), bool(c.id));
        EXPECT_EQ(entry.getChildCount(), children) << "a read changes nothing";
        EXPECT_EQ(CaseEntries::setResourceId(&entry, 5), bool(c.id)) << "no id place is made unasked";
        EXPECT_EQ(CaseEntries::setResourceId(&entry, 5, true), true);
        EXPECT_EQ(CaseEntries::resourceId(&entry), 5);
        EXPECT_TRUE(CaseEntries::watchedId(&entry)) << "written, the id has its own type";
    }
    EXPECT_EQ(CaseEntries::resourceId(nullptr), -1);
    EXPECT_FALSE(CaseEntries::setResourceId(nullptr, 1, true));

    Case c;
    auto* bare = new kernel::CRSegmentedStructure("bare");
    c.structures->setChild(bare);
    ASSERT_TRUE(kernel::getMaskList(bare) && kernel::getMeshList(bare));
    const std::uint32_t masks = kernel::getMaskList(bare)->getEntries()->getChildCount();
    const std::uint32_t meshes = kernel::getMeshList(bare)->getEntries()->getChildCount();
    EXPECT_EQ(CaseEntries::structureMaskId(bare), -1);
    EXPECT_FALSE(c.layer.maskOf(bare));
    EXPECT_FALSE(c.layer.meshOf(bare));
    EXPECT_FALSE(CaseEntries::holdsResource(bare, -1));
    c.layer.releaseStructure(bare);
    EXPECT_EQ(kernel::getMaskList(bare)->getEntries()->getChildCount(), masks);
    EXPECT_EQ(kernel::getMeshList(bare)->getEntries()->getChildCount(), meshes);
    c.structures->deleteChild(bare->getKey());

    // An id beyond the manager's range or a gone one names nothing.
    ASSERT_TRUE(c.layer.applyResults({maskResult(box(1, 2))}, c).outcome == krv::CaseLayer::Outcome::Applied);
    kernel::CRSegmentedStructure* s = c.list().last();
    const long id = CaseEntries::structureMaskId(s);
    EXPECT_TRUE(CaseEntries::holdsResource(s, id));
    EXPECT_EQ(CaseEntries::resourceOfId(&c.resources, id).get(), c.layer.maskOf(s).get());
    EXPECT_FALSE(CaseEntries::resourceOfId(&c.resources, long(INT_MAX) + 1 + id));
    EXPECT_FALSE(CaseEntries::resourceOfId(nullptr, id));
    // Bound to a picture, the entry names it and its file.
    KRV_ResourceThumbnail* picture = c.resources.addPictureResource(QImage(2, 2, QImage::Format_RGB32));
    kernel::InformationTreeNode leaf("leaf");
    leaf.setChild(new kernel::ITSLongAttribute("DB_ID"));
    leaf.setChild(new kernel::ITStringAttribute("Filename"));
    ASSERT_TRUE(CaseEntries::bindResource(&leaf, picture));
    EXPECT_EQ(CaseEntries::resource(&c.resources, &leaf).get(), picture);
    EXPECT_EQ(QString::fromStdString(kernel::getFilename(&leaf)->getValue()), picture->fileName());
    CaseEntries::releaseResource(&c.resources, &leaf);
    EXPECT_EQ(CaseEntries::resourceId(&leaf), -1);
    EXPECT_TRUE(c.resources.getResources(KrvResourceType::Picture).isEmpty());
    c.expectInStep("after the look-ups");
}

// A pasted copy keeps its source's grid, and its old resource goes; a
// structure's release is announced while the views can still find its mask.
TEST(CaseLayer, AdoptedMasksKeepTheirGridAndReleaseIsAnnouncedFirst)
{
    Case c;
    ASSERT_EQ(c.layer.applyResults({maskResult(box(1, 2)), ToolResult(MeshResult{triangle(), nullptr})}, c).outcome,
              krv::CaseLayer::Outcome::Applied);
    kernel::CRSegmentedStructure* target = c.list()[0];
    const long before = krv::CaseEntries::structureMaskId(target);
    auto copy = box(3, 4);
    int changed = 0;
    QObject::connect(&c.layer, &krv::CaseLayer::maskChanged, [&] { ++changed; });
    ASSERT_TRUE(c.layer.adoptMask(target, copy).isEmpty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c.maskOf(0)->dataset(), copy.get()) << "held, not copied";
    EXPECT_EQ(c.maskOf(0)->dataset()->dimensions()[0], std::size_t(side)) << "not cropped";
    EXPECT_FALSE(c.resources.getResource(int(before)));
    EXPECT_FALSE(c.layer.adoptMask(target, nullptr).isEmpty());
    EXPECT_FALSE(c.layer.adoptMask(nullptr, copy).isEmpty());
    c.expectInStep("after the paste");

    // Copies of a structure's data: its own voxels and points, the source kept.
    kernel::CRSegmentedStructure* meshSource = c.list()[1];
    kernel::CRSegmentedStructure* maskCopy = c.newStructure(krv::CaseResultHost::MaskKind);
    kernel::CRSegmentedStructure* meshCopy = c.newStructure(krv::CaseResultHost::MeshKind);
    ASSERT_TRUE(c.layer.copyStructureData(target, maskCopy, krv::CaseResultHost::MaskKind).isEmpty());
    ASSERT_TRUE(c.layer.copyStructureData(meshSource, meshCopy, krv::CaseResultHost::MeshKind).isEmpty());
    const vorl::ImageDataset* copiedVoxels = c.layer.maskOf(maskCopy)->dataset();
    EXPECT_NE(copiedVoxels, copy.get());
    EXPECT_EQ(copiedVoxels->dimensions()[0], std::size_t(side)) << "on the source's grid";
    EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(copiedVoxels), 8u);
    vtkPolyData* copiedPoints = c.layer.meshOf(meshCopy)->polyData();
    EXPECT_NE(copiedPoints, c.layer.meshOf(meshSource)->polyData());
    EXPECT_EQ(copiedPoints->GetNumberOfPoints(), 3);
    EXPECT_EQ(QString::fromStdString(kernel::getFilename(meshCopy->getMesh(0))->getValue()),
              QFileInfo(c.layer.meshOf(meshCopy)->fileName()).fileName())
        << "named bare, as a mask's file";
    EXPECT_EQ(c.layer.copyStructureData(meshSource, maskCopy, krv::CaseResultHost::MaskKind),
              "The segmentation could not be copied.");
    EXPECT_EQ(ImageDatasetOps::countNonZeroVoxels(c.layer.maskOf(maskCopy)->dataset()), 8u);
    c.expectInStep("after the copies");

    for (kernel::CRSegmentedStructure* s : c.list()) {
        int told = 0;
        auto connection = QObject::connect(&c.layer, &krv::CaseLayer::structureAboutToBeReleased,
                                           [&](kernel::CRSegmentedStructure* released) {
                                               ++told;
                                               EXPECT_EQ(released, s);
                                               EXPECT_TRUE(c.layer.maskOf(s) || c.layer.meshOf(s))
                                                   << "told while its resources are there";
                                           });
        c.discardStructure(s);
        QObject::disconnect(connection);
        EXPECT_EQ(told, 1);
    }
    EXPECT_TRUE(c.list().isEmpty());
    c.expectInStep("after the releases");
}

namespace {

// A whole case as the window opens, reloads and closes it: the program's
// record module behind the layer's store, loads run by a task manager, and
// each resource that joins the manager recorded, as the window does.
struct WholeCase {
    WholeCase()
    {
        app();
        layer.setRecordStore(&store);
        QObject::connect(&resources, &KRV_ResourceManager::resourceAdded, &layer,
                         [this](KRV_Resource* r) { layer.recordResource(r); });
    }
    ~WholeCase() { layer.closeCase(); }

    // A volume of one value written where a user's file would be.
    QString writeVolume(short value, const char* name = "volume.mhd")
    {
        auto grey = volume<Grey>();
        std::fill(grey->blocks.front().voxels.begin(), grey->blocks.front().voxels.end(), value);
        const QString path = QString::fromStdString(dir.file(name));
        EXPECT_TRUE(KRV_ResourceImage(path, grey.get()).saveToOwnFile(nullptr, nullptr));
        return path;
    }

    // Starts the load and waits until it has ended.
    bool run(KRV_ResourceLoadTask* task)
    {
        if (!task)
            return false;
        bool ended = false;
        QObject::connect(task, &KRV_Task::taskFinished, [&] { ended = true; });
        QObject::connect(task, &KRV_Task::taskTerminated, [&] { ended = true; });
        resources.trackTask(task);
        return vorl::test::becomesTrue(std::chrono::seconds(20), [&] { return ended; });
    }

    kernel::CRDatasetLeaf* dataset() const { return kernel::firstDatasetLeaf(module.caseRecord()); }
    std::string attribute(const char* path) const
    {
        kernel::InformationTreeAttribute* a = dataset() ? dataset()->findByPath(path) : nullptr;
        return a ? a->toString() : std::string("<none>");
    }
    KRV_ResourceImage* image() const
    {
        const QList<KRV_ResourceManager::ResourcePtr> images = resources.getResources(KrvResourceType::Image);
        return images.size() == 1 ? static_cast<KRV_ResourceImage*>(images.front().get()) : nullptr;
    }
    // The record's dataset names the one image resource, by id and by file.
    void expectRecordNamesImage(const char* when) const
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(image()) << resources.getResources(KrvResourceType::Image).size() << " images";
        ASSERT_TRUE(dataset());
        EXPECT_EQ(idOf(dataset()), image()->id());
        EXPECT_EQ(attribute("Filename"), image()->fileName().toStdString());
    }

    vorl::test::TempDir dir;
    KRV_TaskManager tasks;
    mutable KRV_ResourceManager resources{&tasks, nullptr};
    kernel::MedicalCaseRecordModule module;
    CaseRecordModuleStore store{&module};
    krv::CaseLayer layer{&resources};
};

short firstVoxel(const vorl::ImageDataset* d)
{
    const auto* grey = dynamic_cast<const Grey*>(d);
    return grey ? grey->blocks.front().voxels.front() : short(-1);
}

}  // namespace

TEST(CaseLayerWholeCase, OpenReloadStopAndCloseKeepRecordAndResourcesInStep)
{
    WholeCase c;
    const QString file = c.writeVolume(3);
    const krv::CaseLayer::VolumeLoad opened = c.layer.openVolume(krv::VolumeSourceText::fromFileName(file, krv::FileKind::MetaImage));
    ASSERT_TRUE(c.run(opened.task)) << opened.text.toStdString();
    c.expectRecordNamesImage("opened");
    const int openedId = c.image()->id();
    vorl::ImageDataset* shown = c.image()->dataset();
    EXPECT_EQ(firstVoxel(shown), 3);

    // The file changed on disk; the reload takes its place, where the case put it.
    shown->worldEmbedding =
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(12.5, 0, 0, 0), vorl::WorldCoordinates(1, 1, 2, 1));
    c.writeVolume(9);
    int imagesWhenEnded = -1;
    QObject::connect(&c.layer, &krv::CaseLayer::reloadEnded, [&](const vorl::ImageDataset*) {
        imagesWhenEnded = c.resources.getResources(KrvResourceType::Image).size();
    });
    QSignalSpy ended(&c.layer, &krv::CaseLayer::reloadEnded);
    const krv::CaseLayer::VolumeLoad reload = c.layer.reloadVolume(shown);
    ASSERT_TRUE(reload.task) << reload.text.toStdString();
    EXPECT_EQ(c.layer.reloadVolume(shown).text, "The dataset is being reloaded already.");
    ASSERT_TRUE(c.run(reload.task));
    ASSERT_TRUE(ended.count() == 1 || ended.wait(20000));
    const auto* fresh = ended.front().front().value<const vorl::ImageDataset*>();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(imagesWhenEnded, 2) << "receivers show the fresh volume while the old one still exists";
    c.expectRecordNamesImage("reloaded");
    EXPECT_NE(c.image()->id(), openedId);
    EXPECT_EQ(c.image()->dataset(), fresh);
    EXPECT_EQ(firstVoxel(fresh), 9);
    EXPECT_DOUBLE_EQ(fresh->worldEmbedding.getDatasetOrigin()[0], 12.5);
    EXPECT_DOUBLE_EQ(fresh->worldEmbedding.getVoxelSpacing()[2], 2.0);
    EXPECT_EQ(c.image()->fileName(), file);
    EXPECT_FALSE(c.layer.reloading());

    // A stopped open leaves the fresh record without a volume and no
    // half-read resource behind (a kept one is a leak the sanitizer reports).
    c.layer.closeCase();
    const krv::CaseLayer::VolumeLoad stopped = c.layer.openVolume(krv::VolumeSourceText::fromFileName(file, krv::FileKind::MetaImage));
    ASSERT_TRUE(stopped.task);
    const std::unique_ptr<KRV_ResourceLoadTask> task(stopped.task);
    task->cancel();
    EXPECT_TRUE(c.resources.getResources(KrvResourceType::Image).isEmpty());
    ASSERT_TRUE(c.module.hasCaseRecord());
    EXPECT_NE(c.attribute("Filename"), file.toStdString());

    c.layer.closeCase();
    EXPECT_FALSE(c.module.hasCaseRecord());
    for (KrvResourceType type : {KrvResourceType::Image, KrvResourceType::Mask, KrvResourceType::Mesh})
        EXPECT_TRUE(c.resources.getResources(type).isEmpty());
}

TEST(CaseLayerWholeCase, ANewCaseTakesAToolsVolumeAndAChangedRecordAndRefusalsChangeNothing)
{
    WholeCase c;
    // Refused without a case: nothing is made.
    EXPECT_EQ(c.layer.newCase(nullptr, "Empty"), "There is no dataset to open.");
    EXPECT_EQ(c.layer.reloadVolume(nullptr).text, "There is no dataset to reload.");
    EXPECT_FALSE(c.module.hasCaseRecord());

    auto made = volume<Grey>();
    ASSERT_EQ(c.layer.newCase(made, "Phantom"), "");
    c.expectRecordNamesImage("new case");
    EXPECT_EQ(c.attribute("Name"), "Phantom");
    EXPECT_EQ(c.image()->dataset(), made.get());
    kernel::MedicalCaseRecord* record = c.module.caseRecord();

    // A file no volume resource reads, and a volume the case does not hold:
    // refused with the reason, the open case as it was.
    vorl::test::writeFile(c.dir.file("notes.xyz"), "not a volume");
    const krv::CaseLayer::VolumeLoad refused =
        c.layer.openVolume(krv::VolumeSourceText::fromFileName(QString::fromStdString(c.dir.file("notes.xyz")),
                                                               krv::FileKind::ImporterVolume),
                           KrvResourceType::None);
    EXPECT_FALSE(refused.task);
    EXPECT_EQ(refused.text, "The file \"notes.xyz\" cannot be opened as an image volume.");
    auto other = volume<Grey>();
    EXPECT_EQ(c.layer.reloadVolume(other.get()).text, "There is no dataset to reload.");
    EXPECT_EQ(c.module.caseRecord(), record);
    c.expectRecordNamesImage("after the refusals");
    EXPECT_EQ(c.attribute("Name"), "Phantom");

    // A tool's changed volume takes the shown one's place in its resource;
    // one the case does not show is refused.
    auto changed = volume<Grey>();
    const int id = c.image()->id();
    EXPECT_EQ(c.layer.replaceDataset(other.get(), changed.get()),
              "The dataset shown is not part of the project; the tool's result was not applied.");
    EXPECT_EQ(c.image()->dataset(), made.get());
    ASSERT_EQ(c.layer.replaceDataset(made.get(), changed.get()), "");
    EXPECT_EQ(c.image()->dataset(), changed.get());
    EXPECT_EQ(c.image()->id(), id);
    c.expectRecordNamesImage("after the replacement");
    // A crop installs its cut volume in the resource itself: taking it again
    // succeeds and changes nothing, though the shown one is gone.
    EXPECT_EQ(c.layer.replaceDataset(made.get(), changed.get()), "");
    EXPECT_EQ(c.layer.replaceDataset(nullptr, changed.get()), "");
    EXPECT_EQ(c.image()->dataset(), changed.get());
    EXPECT_EQ(c.image()->id(), id);

    // A case-wide change made on a copy: the copy becomes the record and the
    // old one comes back to be kept while readers hold its nodes.
    auto copy = [&] {
        return std::unique_ptr<kernel::MedicalCaseRecord>(static_cast<kernel::MedicalCaseRecord*>(
            kernel::CaseRecordHelper::createDeepCopy(c.module.caseRecord())));
    };
    std::unique_ptr<kernel::MedicalCaseRecord> changedCopy = copy();
    kernel::MedicalCaseRecord* changedRecord = changedCopy.get();
    krv::CaseLayer::RecordSwap swap = c.layer.adoptChangedRecord(std::move(changedCopy));
    EXPECT_EQ(swap.text, "");
    EXPECT_EQ(swap.previous.get(), record);
    EXPECT_EQ(c.module.caseRecord(), changedRecord);
    c.expectRecordNamesImage("after the record swap");
    EXPECT_EQ(c.layer.adoptChangedRecord(nullptr).text, "The project could not be changed.");
    EXPECT_EQ(c.module.caseRecord(), changedRecord);
    std::unique_ptr<kernel::MedicalCaseRecord> late = copy();

    // Closed meanwhile: a change finished late installs no record. A
    // record-less resource is not recorded; the window shows nothing for it.
    c.layer.closeCase();
    EXPECT_EQ(c.layer.adoptChangedRecord(std::move(late)).text,
              "The project was closed before the change was finished; nothing was changed.");
    EXPECT_FALSE(c.module.hasCaseRecord());
    auto* stray = new KRV_ResourceImage("/case/stray.mhd", volume<Grey>().get());
    EXPECT_FALSE(c.layer.recordResource(stray));
    delete stray;
}
