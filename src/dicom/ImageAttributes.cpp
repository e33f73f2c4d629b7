/*
 * Turns the attributes of a DICOM image into a rescale table and a placement in patient space. For
 * an enhanced multi-frame object, functionalGroupAttributes first flattens the nested groups into
 * one plain item, which the readers can then take through an AttributeGetter like a classic image.
 * readWorldEmbedding builds on readVoxelSpacing and then lets the frame offsets override the slice
 * spacing. The SOP class decides which reads are required; a failed required read clears a shared
 * ok flag, while reading goes on with the remaining attributes.
 */
#include "dicom/ImageAttributes.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <vector>

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dicom/AttributeGetter.h"

namespace dcm {

namespace {

// A failed read adds its texts but does not by itself make the calling reader return false; the
// UID serves only to choose which attributes are required.
QString sopClass(const AttributeGetter& g, QStringList& messages)
{
    const AttributeResult<QString> r = g.getValue<QString>(1, DCM_SOPClassUID, QString());
    if (!r.isOk())
        messages << r.messages;
    return r.value;
}

bool isOneOf(const QString& uid, std::initializer_list<const char*> uids)
{
    for (const char* u : uids) {
        if (uid == QLatin1String(u))
            return true;
    }
    return false;
}

// Reads value `index` as a double with Type 1 when required, else Type 3;
// a failed required read copies its texts and clears `ok`.
AttributeResult<double> readDouble(const AttributeGetter& g, const DcmTagKey& tag, unsigned long index, double def,
                                   bool required, bool& ok, QStringList& messages)
{
    AttributeResult<double> r = g.getValue<double>(required ? 1 : 3, tag, def, index);
    // An optional read that fails stays silent: its texts are dropped and `ok` keeps its state.
    if (required && !r.isOk()) {
        messages << r.messages;
        ok = false;
    }
    return r;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("KRV_Resource", text);
}

// The line goes to `messages` in either case; `warnings` may be null when the caller keeps no
// separate list.
void warn(const QString& line, QStringList& messages, QStringList* warnings)
{
    messages << line;
    if (warnings)
        *warnings << line;
}

// A stored spacing is used only when it is a finite length above 0; anything
// else keeps the default of 1 mm and says so.
void takeSpacing(const AttributeResult<double>& r, const char* name, double& target, QStringList& messages,
                 QStringList* warnings)
{
    // An absent value and a stored 0 both leave the target alone without a warning; a stored -0.5
    // passes this test and is reported below.
    if (!r.hasValue || r.value == 0.0)
        return;
    if (std::isfinite(r.value) && r.value > 0.0) {
        target = r.value;
        return;
    }
    // The target has not been written on this path, so %3 shows the value that stays in use.
    warn(tr("  -- WARNING: %1 of %2 is not a usable length, %3 used instead")
             .arg(QLatin1String(name))
             .arg(r.value)
             .arg(target),
         messages, warnings);
}

bool finiteVector(const double* v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

// Spacing between the frames of a multi-frame object whose Grid Frame Offset
// Vector (RT dose) places them; 0 when the vector says nothing usable. A
// negative value means the frames run against the slice normal.
double frameOffsetStep(const AttributeGetter& g)
{
    // Two entries are enough to find the step: offsets 0 and 3 give 3, offsets 0 and -3 give -3.
    // Later entries are not looked at.
    const AttributeResult<double> first = g.getValue<double>(3, DCM_GridFrameOffsetVector, 0.0, 0);
    const AttributeResult<double> second = g.getValue<double>(3, DCM_GridFrameOffsetVector, 0.0, 1);
    // A vector with a single entry has no step, and the 0 tells readWorldEmbedding to keep the
    // spacing it already has.
    if (!first.hasValue || !second.hasValue)
        return 0.0;
    const double step = second.value - first.value;
    return std::isfinite(step) ? step : 0.0;
}

// The functional group macros whose attributes placement and rescale need.
struct GroupMacro {
    DcmTagKey sequence;
    const char* name;
};
// Both the copying and the comparison of frames in functionalGroupAttributes run over this table,
// so a new row takes part in both. Plane Position is the one row left out of the comparison.
const GroupMacro groupMacros[] = {
    {DCM_PixelMeasuresSequence, "Pixel Measures"},
    {DCM_PlaneOrientationSequence, "Plane Orientation"},
    {DCM_PlanePositionSequence, "Plane Position"},
    {DCM_PixelValueTransformationSequence, "Pixel Value Transformation"},
};

// The first item of the macro's sequence in a functional group item.
DcmItem* macroItem(DcmItem* group, const DcmTagKey& sequence)
{
    // A null group is accepted, so callers can pass a missing shared item or first frame without a
    // test of their own.
    DcmItem* item = nullptr;
    if (!group || group->findAndGetSequenceItem(sequence, item, 0).bad())
        return nullptr;
    return item;
}

void copyElements(DcmItem* from, DcmItem& to)
{
    // Nested sequences are skipped, which keeps the target flat. Elements are cloned because an
    // item owns what is inserted into it, and OFTrue lets a later copy replace an earlier one with
    // the same tag.
    for (unsigned long i = 0; from && i < from->card(); ++i) {
        DcmElement* e = from->getElement(i);
        if (e && !e->isLeaf())
            continue;
        if (e)
            to.insert(static_cast<DcmElement*>(e->clone()), OFTrue);
    }
}

// The macro's values as one text, to tell frames apart.
QString macroText(DcmItem* macro)
{
    // Each leaf adds group and element in hex, then its value: Pixel Spacing (0028,0030) of 0.5 by
    // 0.5 becomes 2830=0.5\0.5; here. The comparison is one of text, so 1 and 1.0 count as
    // different. A null macro gives an empty text.
    QString text;
    for (unsigned long i = 0; macro && i < macro->card(); ++i) {
        OFString value;
        DcmElement* e = macro->getElement(i);
        if (e && e->isLeaf() && e->getOFStringArray(value).good())
            text += QString::number(e->getGTag(), 16) + QString::number(e->getETag(), 16) + QLatin1Char('=') +
                    QString::fromLatin1(value.c_str()) + QLatin1Char(';');
    }
    return text;
}

bool readPosition(DcmItem* macro, double p[3])
{
    // All three components must be there and finite. After a false return `p` may be partly filled
    // and must not be used.
    for (unsigned long i = 0; i < 3; ++i)
        if (!macro || macro->findAndGetFloat64(DCM_ImagePositionPatient, p[i], i).bad() || !std::isfinite(p[i]))
            return false;
    return true;
}

}  // namespace

// Copies go into the new item from the most general source to the most specific: top level, shared
// groups, first frame. Each may overwrite the one before, which yields the precedence of frame
// over shared. The input item is only read, and the caller owns the result.
std::unique_ptr<DcmItem> functionalGroupAttributes(DcmItem* item, QStringList& messages, QStringList* warnings)
{
    if (!item)
        return nullptr;
    DcmItem* shared = nullptr;
    item->findAndGetSequenceItem(DCM_SharedFunctionalGroupsSequence, shared, 0);
    DcmSequenceOfItems* perFrame = nullptr;
    item->findAndGetSequence(DCM_PerFrameFunctionalGroupsSequence, perFrame);
    const unsigned long frames = perFrame ? perFrame->card() : 0;
    // Nothing to flatten: null tells the caller to read the original item directly.
    if (!shared && frames == 0)
        return nullptr;

    auto flat = std::make_unique<DcmItem>();
    // The SOP class goes along because the readers choose their required attributes by it. The
    // other tags are fallbacks for values that no functional group supplies.
    for (const DcmTagKey& tag : {DCM_SOPClassUID, DCM_PixelSpacing, DCM_SliceThickness, DCM_SpacingBetweenSlices,
                                 DCM_ImagePositionPatient, DCM_ImageOrientationPatient, DCM_RescaleIntercept,
                                 DCM_RescaleSlope}) {
        DcmElement* e = nullptr;
        if (item->findAndGetElement(tag, e, OFFalse).good() && e)
            flat->insert(static_cast<DcmElement*>(e->clone()), OFTrue);
    }
    DcmItem* first = frames ? perFrame->getItem(0) : nullptr;
    for (const GroupMacro& macro : groupMacros) {
        // The shared copy has to come before the first frame's; swapped, a shared value would
        // overwrite the frame's own.
        copyElements(macroItem(shared, macro.sequence), *flat);
        copyElements(macroItem(first, macro.sequence), *flat);
    }
    messages << tr("  -- Enhanced DICOM: spacing, placement and rescale read from the functional groups");

    // Values of the first frame stand for all: say so where a frame differs.
    for (const GroupMacro& macro : groupMacros) {
        // Positions are expected to differ from frame to frame and are checked further down. A
        // macro that the first frame lacks has no reference to compare with.
        if (macro.sequence == DCM_PlanePositionSequence || !macroItem(first, macro.sequence))
            continue;
        const QString reference = macroText(macroItem(first, macro.sequence));
        for (unsigned long f = 1; f < frames; ++f) {
            // A frame without the macro gives an empty text and so differs from a reference that
            // holds values.
            if (macroText(macroItem(perFrame->getItem(f), macro.sequence)) != reference) {
                warn(tr("  -- WARNING: %1 differs between the frames of the Enhanced DICOM object, the first "
                        "frame's is used")
                         .arg(QLatin1String(macro.name)),
                     messages, warnings);
                // One line per macro is enough, however many frames differ.
                break;
            }
        }
    }
    // A step needs two frames; a single one is placed by the copied attributes alone.
    if (frames < 2)
        return flat;

    double orientation[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    for (unsigned long i = 0; i < 6; ++i)
        flat->findAndGetFloat64(DCM_ImageOrientationPatient, orientation[i], i);
    vorl::Vector3D normal = vorl::Vector3D::crossProduct(vorl::Vector3D(orientation[0], orientation[1], orientation[2]),
                                                         vorl::Vector3D(orientation[3], orientation[4], orientation[5]));
    // Without a usable normal the frames cannot be projected, so the item goes back without a
    // step. The negated comparison also catches NaN, which fails every ordering test.
    if (!(normal.getLength() > 1e-6) || !std::isfinite(normal.getLength()))
        return flat;
    normal.normalize();
    // Offsets of the frames along the normal from the first one.
    std::vector<double> offsets;
    double p0[3] = {0.0, 0.0, 0.0}, drift = 0.0;
    for (unsigned long f = 0; f < frames; ++f) {
        double p[3];
        if (!readPosition(macroItem(perFrame->getItem(f), DCM_PlanePositionSequence), p)) {
            warn(tr("  -- WARNING: frame %1 of the Enhanced DICOM object has no position, the frames are placed "
                    "by the slice spacing")
                     .arg(f + 1),
                 messages, warnings);
            // One gap ends the measurement: no offset vector is written, and the slice spacing
            // read from the item applies to all frames.
            return flat;
        }
        if (f == 0)
            std::copy(p, p + 3, p0);
        const double d[3] = {p[0] - p0[0], p[1] - p0[1], p[2] - p0[2]};
        // `t` is the distance travelled along the normal, and what remains of `d` is sideways
        // movement. With normal (0, 0, 1), a first position (0, 0, 10) and this one at (0.1, 0,
        // 15), `t` is 5 and the drift 0.1.
        const double t = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
        drift = std::max(drift, std::hypot(d[0] - t * normal[0], d[1] - t * normal[1], d[2] - t * normal[2]));
        offsets.push_back(t);
    }
    // The mean step, since the first offset is 0: offsets 0, 3, 6 and 9 give 9 / 3 = 3. It is
    // negative when the frames run against the normal.
    const double step = offsets.back() / double(frames - 1);
    // Starting from the infinities lets the first real step set both bounds.
    double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
    for (std::size_t f = 1; f < offsets.size(); ++f) {
        lowest = std::min(lowest, offsets[f] - offsets[f - 1]);
        highest = std::max(highest, offsets[f] - offsets[f - 1]);
    }
    // The slack grows with the step: at 3 mm it is 0.003 mm, so the steps may spread by 0.006 mm.
    // Offsets 0, 3 and 6.5 have a mean step of 3.25 and a spread of 0.5, which brings the warning
    // and a placement 3.25 mm apart.
    const double tolerance = 1e-3 * std::fabs(step);
    if (!std::isfinite(step) || step == 0.0 || highest - lowest > 2.0 * tolerance || drift > tolerance ||
        (lowest < 0.0) != (step < 0.0)) {
        warn(tr("  -- WARNING: the frames of the Enhanced DICOM object are not evenly spaced along the slice "
                "normal (steps from %1 to %2 mm), they are placed %3 mm apart")
                 .arg(lowest)
                 .arg(highest)
                 .arg(std::fabs(step)),
             messages, warnings);
    }
    // Uneven frames get the mean step as well; a zero or non-finite mean writes no vector. Two
    // entries suffice because frameOffsetStep reads just the first two, and the sign is kept so
    // that readWorldEmbedding can reverse the slice direction.
    if (std::isfinite(step) && step != 0.0) {
        char text[64];
        std::snprintf(text, sizeof text, "0\\%.17g", step);
        flat->putAndInsertString(DCM_GridFrameOffsetVector, text);
    }
    return flat;
}

// The item itself is not used; all values come through the getter, which therefore has to stand on
// the same item.
bool readModalityLut(DcmItem*, const AttributeGetter& getter, vorl::ModalityLUT& lut, QStringList& messages)
{
    const QString uid = sopClass(getter, messages);
    bool required = isOneOf(uid, {UID_CTImageStorage, UID_PositronEmissionTomographyImageStorage});
    bool ok = true;
    const double intercept = readDouble(getter, DCM_RescaleIntercept, 0, 0.0, required, ok, messages).value;
    // After one missing value the other one is no longer required.
    required = required && ok;
    const double slope = readDouble(getter, DCM_RescaleSlope, 0, 1.0, required, ok, messages).value;
    // The table is set even after a failed required read, so only the return value tells a caller
    // that a value was missing.
    lut.set(slope, intercept);
    return ok;
}

bool readVoxelSpacing(DcmItem*, const AttributeGetter& getter, double spacing[3], QStringList& messages,
                      bool required, QStringList* warnings)
{
    bool ok = true;
    // Preset because takeSpacing writes nothing when a value is absent or unusable.
    spacing[0] = spacing[1] = spacing[2] = 1.0;
    const AttributeResult<double> rows = readDouble(getter, DCM_PixelSpacing, 0, 1.0, required, ok, messages);
    const AttributeResult<double> columns = readDouble(getter, DCM_PixelSpacing, 1, 1.0, required, ok, messages);
    // Pixel Spacing stores the distance between rows first, which is the step in y: a stored
    // 0.5\0.7 gives spacing[1] = 0.5 and spacing[0] = 0.7.
    takeSpacing(rows, "Pixel Spacing", spacing[1], messages, warnings);
    takeSpacing(columns, "Pixel Spacing", spacing[0], messages, warnings);
    const AttributeResult<double> thickness = readDouble(getter, DCM_SliceThickness, 0, 1.0, required, ok, messages);
    takeSpacing(thickness, "Slice Thickness", spacing[2], messages, warnings);
    const AttributeResult<double> between = getter.getValue<double>(3, DCM_SpacingBetweenSlices, 0.0);
    // The distance between slices wins over their thickness, as slices may overlap or leave gaps:
    // thickness 5 with a distance of 6 gives 6. An unusable distance leaves the thickness in place
    // without a warning.
    if (between.hasValue && std::isfinite(between.value) && between.value > 0.0)
        spacing[2] = between.value;
    return ok;
}

bool readWorldEmbedding(DcmItem* item, const AttributeGetter& getter, vorl::DatasetWorldEmbedding& embedding,
                        QStringList& messages, QStringList* warnings)
{
    const QString uid = sopClass(getter, messages);
    // MR images count here but not in readModalityLut, so an MR image must have a placement yet
    // may lack rescale values.
    const bool required =
        isOneOf(uid, {UID_MRImageStorage, UID_CTImageStorage, UID_PositronEmissionTomographyImageStorage});
    double spacing[3];
    bool ok = readVoxelSpacing(item, getter, spacing, messages, required, warnings);
    double origin[3];
    // `ok` carries over from the spacing and can only be cleared by these reads, so one missing
    // component makes the final result false.
    for (int i = 0; i < 3; ++i)
        origin[i] = readDouble(getter, DCM_ImagePositionPatient, i, 0.0, required, ok, messages).value;
    static const double defaults[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    double directions[6];
    for (int i = 0; i < 6; ++i)
        directions[i] = readDouble(getter, DCM_ImageOrientationPatient, i, defaults[i], required, ok, messages).value;
    if (!finiteVector(origin, 3)) {
        warn(tr("  -- WARNING: Image Position (Patient) is not a finite position, (0, 0, 0) used instead"), messages,
             warnings);
        // One bad component discards all three, since a mix of stored and default values would be
        // a position that nobody stored.
        origin[0] = origin[1] = origin[2] = 0.0;
    }
    vorl::Vector3D row(directions[0], directions[1], directions[2]);
    vorl::Vector3D column(directions[3], directions[4], directions[5]);
    // The length of the cross product is the product of both lengths times the sine of the angle
    // between them, so the limit below tests the angle whatever the scale. Parallel vectors give 0
    // and fail, and so does a zero vector, because 0 is not greater than 0.
    const vorl::Vector3D normal = vorl::Vector3D::crossProduct(row, column);
    // Directions that do not span a plane would give a grid without an
    // inverse.
    if (!finiteVector(directions, 6) || !(normal.getLength() > 1e-6 * row.getLength() * column.getLength())) {
        warn(tr("  -- WARNING: Image Orientation (Patient) does not span a plane, axial orientation used instead"),
             messages, warnings);
        // Both directions are replaced together; keeping one stored vector could leave the pair
        // parallel again.
        row = vorl::Vector3D(1.0, 0.0, 0.0);
        column = vorl::Vector3D(0.0, 1.0, 0.0);
    }
    // Frames of an RT dose grid are placed by their offsets, not by the
    // thickness of one plane.
    const double step = frameOffsetStep(getter);
    // The spacing takes the size of the step alone: a step of -3 gives 3 here, and its sign is
    // dealt with after the embedding is built.
    if (step != 0.0)
        spacing[2] = std::fabs(step);
    vorl::WorldCoordinates o(origin[0], origin[1], origin[2], 0.0);
    vorl::WorldCoordinates s(spacing[0], spacing[1], spacing[2], 1.0);
    embedding = vorl::DatasetWorldEmbedding(o, s, row, column);
    if (step < 0.0) {
        vorl::TransformationMatrix orientation = embedding.getOrientation();
        // Negating the third column turns the slice direction round while rows and columns keep
        // theirs, so later frames lie on the side where their negative offsets put them.
        for (int r = 0; r < 3; ++r)
            orientation(r, 2) = -orientation(r, 2);
        embedding.setOrientation(orientation);
    }
    return ok;
}

}  // namespace dcm
