// The annotations of the open case: leaves of the record's "AnnotationRoot"
// tree made, rewritten and coloured, with their pictures, and announced to
// the annotation rows.
#include "caselayer/CaseLayer.h"

#include <algorithm>
#include <string>

#include <QFileInfo>
#include <QQueue>
#include <QSet>

#include "caselayer/CaseEntries.h"
#include "caselayer/CaseRecordStore.h"
#include "caselayer/CaseResultHost.h"
#include "caselayer/XmlSafeText.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "kernel/TypedChild.h"
#include "resources/KRV_ResourceManager.h"

namespace krv {

namespace {

using kernel::readableChild;
using kernel::writableChild;

// A null element or an element without a list both come out as null, so callers test this one
// pointer before walking the children.
kernel::ITListDataContainer* entriesOf(kernel::InformationTreeNode* element)
{
    auto* list = element ? kernel::getTreeElementList(element) : nullptr;
    return list ? list->getEntries() : nullptr;
}

// The walk starts at the element itself, so the root counts as inside its own tree. With a null
// root the loop runs out and gives false, which is how a leaf is refused when no record is open.
bool inTree(const kernel::InformationTreeAttribute* element, const kernel::CRAnnotation* root)
{
    for (; element; element = element->getParent())
        if (element == root)
            return true;
    return false;
}

// The group a new annotation goes into for the element the user stands on,
// as the annotation tree places a new row.
kernel::CRAnnotation* groupFor(kernel::CRAnnotation* where, kernel::CRAnnotation* root)
{
    kernel::CRAnnotation* group = nullptr;
    if (where && where->isGroup()) {
        group = where;
    } else if (where) {
        // The nearest ancestor that is an annotation wins. Parents of another type fail the cast,
        // leave group null and are passed over.
        for (kernel::InformationTreeNode* parent = where->getParent(); parent && !group; parent = parent->getParent())
            group = dynamic_cast<kernel::CRAnnotation*>(parent);
    }
    // A group that is missing or sits outside this root's tree gives way to the root. The root may
    // itself be null, so the result needs a check before use.
    return group && inTree(group, root) ? group : root;
}

// Whether the element, or a leaf below it, names the picture resource.
bool namesPicture(kernel::CRAnnotation* element, long id)
{
    // The recursion below hands in the result of a cast, so a child that is not an annotation
    // arrives here as null and names nothing.
    if (!element)
        return false;
    // Only leaves are compared by id; a group answers for its children and not for any id of its
    // own.
    if (!element->isGroup())
        return CaseEntries::resourceId(element) == id;
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            if (namesPicture(dynamic_cast<kernel::CRAnnotation*>(entries->childAt(i)), id))
                return true;
    return false;
}

AnnotationType kindOf(kernel::CRAnnotationLeaf* leaf)
{
    // A leaf without the attribute is read as empty text, so the code for empty text decides its
    // kind. applyAnnotation compares the result with the new record's type.
    auto* type = readableChild<kernel::ITStringAttribute>(leaf, "AnnotationType");
    return AnnotationType(kernel::CRAnnotationLeaf::annotationTypeCode(type ? type->getValue() : std::string()));
}

// The record's own words for the kinds ("Undefined" for none), as the rows
// read and write them.
std::string kindText(AnnotationType type)
{
    const std::string text = kernel::CRAnnotationLeaf::annotationTypeText(int(type));
    return text.empty() ? std::string("Undefined") : text;
}

void writePoint(kernel::CRAnnotationLeaf* leaf, const char* key, const AnnotationsData::Point& p)
{
    // An attribute that cannot be had is skipped without an error, and the rest of the record is
    // still written.
    if (auto* attribute = writableChild<kernel::ITVec3dAttribute>(leaf, key))
        attribute->setValue({{p[0], p[1], p[2]}});
}

void writeText(kernel::CRAnnotationLeaf* leaf, const char* key, const QString& text)
{
    kernel::setTextAttribute(leaf, key, text.toStdString());
}

void writeText(kernel::CRAnnotationLeaf* leaf, const char* key, const std::string& text)
{
    kernel::setTextAttribute(leaf, key, text);
}

void writeColor(kernel::CRAnnotationLeaf* leaf, const QColor& c)
{
    // Stored as red, green, blue and alpha, each 0 to 255: QColor(255, 128, 0) becomes {255, 128,
    // 0, 255}. Validity is not tested here, so callers test isValid() first.
    if (auto* attribute = writableChild<kernel::ITVec4iAttribute>(leaf, "Color"))
        attribute->setValue({{c.red(), c.green(), c.blue(), c.alpha()}});
}

// Everything of the record a leaf keeps but its name and colour.
void writeRecord(kernel::CRAnnotationLeaf* leaf, const AnnotationsData& data)
{
    // Adding and rewriting share these steps, so a field added to AnnotationsData needs its write
    // here to reach the leaf by either way. Fields that depend on a condition below keep the
    // leaf's earlier value when it does not hold.
    if (auto* visible = writableChild<kernel::ITBoolAttribute>(leaf, "Visibility"))
        visible->setValue(data.visibility);
    writeText(leaf, "AnnotationType", kindText(data.type));
    if (auto* transparency = writableChild<kernel::ITDoubleAttribute>(leaf, "Transparency"))
        transparency->setValue(data.transparency);
    writePoint(leaf, "AnnotationStart", data.startPoint);
    writePoint(leaf, "AnnotationEnd", data.endPoint);
    writePoint(leaf, "AnnotationAngle", data.angularPoint);
    writeText(leaf, "AnnotationDisplayType", kernel::CRAnnotationLeaf::displayTypeText(data.displayType));
    writeText(leaf, "AnnotationLineType", kernel::CRAnnotationLeaf::lineTypeText(data.lineType));
    writeText(leaf, "AnnotationText", data.text);
    writeText(leaf, "AnnotationTextPosition", kernel::CRAnnotationLeaf::textPositionText(data.textPosition));
    if (auto* size = writableChild<kernel::ITSIntAttribute>(leaf, "AnnotationTextSize"))
        size->setValue(data.textSize);
    writeText(leaf, "AnnotationImageTextPosition",
              kernel::CRAnnotationLeaf::imageTextPositionText(data.imageTextPosition));
    // The picture id is kept whenever there is a picture: records read from
    // annotation files carry no file path, and without the id their picture
    // would be lost on the next save.
    if (data.imageResourceId >= 0 || !data.imagePath.isEmpty())
        CaseEntries::setResourceId(leaf, data.imageResourceId, true);
    // The path is split in two: "/data/scan.png" is kept as BaseDir "/data" and Filename
    // "scan.png". Without a path both texts stay as the leaf had them.
    if (!data.imagePath.isEmpty()) {
        const QFileInfo file(data.imagePath);
        writeText(leaf, "BaseDir", file.absolutePath());
        writeText(leaf, "Filename", file.fileName());
    }
    if (auto* viewports = writableChild<kernel::ITVec4iAttribute>(leaf, "AnnotationViewports"))
        viewports->setValue({{int(data.viewports[0]), int(data.viewports[1]), int(data.viewports[2]),
                              int(data.viewports[3])}});
    // The map's value is the text and its key goes second. An empty map skips the step, so a
    // rewrite without descriptions keeps those the leaf already has.
    if (!data.descriptions.isEmpty())
        if (auto* description = writableChild<kernel::CRDetailedDescription>(leaf, "Description"))
            for (auto it = data.descriptions.begin(); it != data.descriptions.end(); ++it)
                description->setDescription(it.value().toStdString(), it.key().toStdString());
    // A rewritten annotation gets the record's outline, not the old one with
    // the new points appended.
    if (auto* list = writableChild<kernel::ITList<kernel::ITVec3dAttribute>>(leaf, "AnnotationAreaPoints"))
        if (kernel::ITListDataContainer* entries = list->getEntries()) {
            // This runs for an empty outline too, so a record without area points clears the old
            // ones. The names below can then start again at Point0.
            entries->deleteChildren();
            for (int i = 0; i < data.areaPoints.size(); ++i) {
                auto* point = new kernel::ITVec3dAttribute("Point" + std::to_string(i));
                const AnnotationsData::Point& p = data.areaPoints[i];
                point->setValue({{p[0], p[1], p[2]}});
                // A point the list refuses still belongs to this loop and is deleted here; an
                // accepted one belongs to the list.
                if (!entries->setChild(point))
                    delete point;
            }
        }
}

// The leaf and every leaf below a group take the colour.
void colourBelow(kernel::CRAnnotation* element, const QColor& color, QList<kernel::CRAnnotationLeaf*>& coloured,
                 QSet<kernel::CRAnnotationLeaf*>& seen)
{
    if (auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(element)) {
        writeColor(leaf, color);
        // The seen set is shared by all calls of one recolouring. A leaf reached through two
        // coloured groups is written twice, the later colour staying, but is listed once for the
        // signal.
        if (!seen.contains(leaf)) {
            seen.insert(leaf);
            coloured << leaf;
        }
        return;
    }
    // A null element, from a child that failed the cast, has no entries and ends the recursion
    // here.
    if (kernel::ITListDataContainer* entries = entriesOf(element))
        for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
            colourBelow(dynamic_cast<kernel::CRAnnotation*>(entries->childAt(i)), color, coloured, seen);
}

}  // namespace

QString CaseLayer::nameFromText(const QString& text)
{
    return text.left(nameFromTextLength);
}

// Each side is settled on its own, so the proportions may change. A side of zero or less takes the
// picture's own: 0 by 200 asked of a 640 by 480 picture gives 640 by 200, as long as neither
// passes maxPictureSide. A null picture has size 0 by 0, so an unasked side becomes 1.
QSize CaseLayer::clampedPictureSize(int width, int height, const QSize& pictureSize)
{
    const auto side = [](int asked, int own) {
        const int value = asked > 0 ? asked : std::max(own, 1);
        return std::min(value, int(maxPictureSide));
    };
    return {side(width, pictureSize.width()), side(height, pictureSize.height())};
}

kernel::CRAnnotation* CaseLayer::annotationRoot() const
{
    kernel::MedicalCaseRecord* record = m_store ? m_store->caseRecord() : nullptr;
    return record ? kernel::getAnnotationRoot(record) : nullptr;
}

kernel::CRAnnotationLeaf* CaseLayer::addAnnotation(const AnnotationsData& record, const QString& name,
                                                   const QColor& color, kernel::CRAnnotation* where)
{
    kernel::CRAnnotation* root = annotationRoot();
    // This is worked out before the root is tested, which is fine with a null root: groupFor then
    // returns null and entriesOf passes it on.
    kernel::ITListDataContainer* entries = entriesOf(groupFor(where, root));
    if (!root || !entries)
        return nullptr;
    // Its key is a fresh one the list gives it; the name is the user's.
    auto* leaf = new kernel::CRAnnotationLeaf();
    if (kernel::ITStringAttribute* leafName = kernel::getName(leaf))
        leafName->setValue(name.toStdString());
    // On success the list owns the leaf; on refusal it is still ours and must be deleted before
    // leaving.
    if (!entries->addChild(leaf)) {
        delete leaf;
        return nullptr;
    }
    writeRecord(leaf, record);
    // An invalid colour would paint the annotation black.
    if (color.isValid())
        writeColor(leaf, color);
    // Sent after the record and the colour are written, so receivers read a finished leaf.
    emit annotationAdded(leaf);
    return leaf;
}

// An empty return means success, any other text is the message for the user. The leaf keeps its
// name and colour, since writeRecord touches neither.
QString CaseLayer::rewriteAnnotation(kernel::CRAnnotationLeaf* leaf, const AnnotationsData& record)
{
    kernel::CRAnnotation* root = annotationRoot();
    if (!leaf || !inTree(leaf, root))
        return tr("The annotation is not part of the project; the tool's result was not applied.");
    // Read before writeRecord replaces it. If the leaf named picture 7 and the record brings 12,
    // then 7 is removed below unless another leaf still names it. If the record brings no picture,
    // the id stays 7 and nothing is removed.
    const long oldPicture = CaseEntries::resourceId(leaf);
    writeRecord(leaf, record);
    emit annotationChanged(leaf);
    // A picture the leaf no longer names goes, once the rows show the new
    // one, unless another annotation still names it.
    if (oldPicture < 0 || oldPicture == CaseEntries::resourceId(leaf) || namesPicture(root, oldPicture))
        return {};
    const CaseEntries::ResourcePtr picture = CaseEntries::resourceOfId(m_resources, oldPicture);
    // Pictures are made as thumbnail resources; any other kind is not an
    // annotation's.
    if (picture && (picture->typeId() == KrvResourceType::Thumbnail || picture->typeId() == KrvResourceType::Picture))
        m_resources->removeResource(int(oldPicture));
    return {};
}

// The tree is walked level by level, so a group is coloured before anything inside it and the
// deeper entry wins: with a red group holding a leaf listed as blue, the leaf is first red and
// ends blue. A depth-first order from the bottom up would lose the blue.
void CaseLayer::recolourAnnotations(const StructureColoring& coloring)
{
    kernel::CRAnnotation* root = annotationRoot();
    if (!root || coloring.colors.isEmpty())
        return;
    QList<kernel::CRAnnotationLeaf*> coloured;
    QSet<kernel::CRAnnotationLeaf*> seen;
    QQueue<kernel::CRAnnotation*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        kernel::CRAnnotation* element = queue.dequeue();
        // A colour listed for the root itself is passed over; only elements below it are looked
        // up.
        if (element != root) {
            const auto it = coloring.colors.constFind(element);
            if (it != coloring.colors.constEnd() && it.value().isValid())
                colourBelow(element, it.value(), coloured, seen);
        }
        if (kernel::ITListDataContainer* entries = entriesOf(element))
            for (int i = 0, n = int(entries->getChildCount()); i < n; ++i)
                if (auto* child = dynamic_cast<kernel::CRAnnotation*>(entries->childAt(i)))
                    queue.enqueue(child);
    }
    // One signal carries all the leaves, after the last write, and none is sent when no leaf was
    // coloured.
    if (!coloured.isEmpty())
        emit annotationsRecoloured(coloured);
}

QImage CaseLayer::annotationPicture(const AnnotationResult& result, CaseResultHost& host)
{
    const AnnotationsData& data = result.record;
    // The picture the tool previewed: the file may have changed or gone since.
    QImage picture = result.picture;
    if (picture.isNull())
        picture = QImage(data.imagePath);
    const QSize asked(data.imageWidth, data.imageHeight);
    const QSize size = clampedPictureSize(data.imageWidth, data.imageHeight, picture.size());
    // The host hears of any difference between the size asked and the size used, including a side
    // left at zero that was filled from the picture.
    if (size != asked)
        host.notePictureSize(asked, size);
    // If the preview is missing and the file cannot be read, the picture is still null here and is
    // returned so, for the caller to deal with.
    if (!picture.isNull())
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return picture;
}

// An empty return means either success or that the user cancelled; cancelled tells them apart. It
// is only ever set to true here and is read again at the end, so the caller must pass it in as
// false.
QString CaseLayer::applyAnnotation(const AnnotationResult& result, CaseResultHost& host, bool& cancelled)
{
    AnnotationsData record = result.record;
    // The project is saved as XML: a character XML cannot hold would make
    // every later save of the project fail.
    record.text = xmlSafeText(record.text);
    // Taken after the text was cleaned, so a name made from it holds no such character either.
    if (record.nameFromText)
        record.name = nameFromText(record.text);
    int pictureId = -1;
    // The picture is stored before the user is asked anything, because the rewritten or new leaf
    // needs its id in the record. The price is the clean-up at the end.
    if (record.type == AnnotationType::Image) {
        pictureId = addPicture(annotationPicture(result, host));
        if (pictureId < 0)
            return tr("The picture of the annotation could not be stored.");
        record.imageResourceId = pictureId;
    }
    // The questions and the storing sit in a lambda so that each way out of them passes the one
    // clean-up below.
    const auto store = [&]() -> QString {
        kernel::CRAnnotation* current = host.currentAnnotation();
        auto* leaf = dynamic_cast<kernel::CRAnnotationLeaf*>(current);
        // Overwriting is offered only for a leaf of this case with the same kind as the result.
        // Anything else goes straight to the question for a new annotation.
        if (leaf && inTree(leaf, annotationRoot()) && kindOf(leaf) == record.type) {
            switch (host.askOverwriteAnnotation(leaf)) {
            case CaseResultHost::Overwrite::Yes:
                return rewriteAnnotation(leaf, record);
            case CaseResultHost::Overwrite::Cancel:
                cancelled = true;
                return {};
            // Leaves the switch only, and carries on with the question for a new annotation.
            case CaseResultHost::Overwrite::No:
                break;
            }
        }
        // The colour starts invalid; if the host leaves it so, addAnnotation writes none.
        CaseResultHost::NewAnnotation answer{record.name, QColor()};
        if (!host.askNewAnnotation(answer)) {
            cancelled = true;
            return {};
        }
        return addAnnotation(record, answer.name, answer.color, current) ? QString()
                                                                          : tr("The annotation could not be stored.");
    };
    const QString failure = store();
    // No leaf names the picture after a failure or a cancel, so it would otherwise stay among the
    // resources unused.
    if ((!failure.isEmpty() || cancelled) && pictureId >= 0)
        m_resources->removeResource(pictureId);
    return failure;
}

}  // namespace krv
