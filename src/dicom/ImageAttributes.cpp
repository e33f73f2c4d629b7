#include "dicom/ImageAttributes.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dicom/AttributeGetter.h"

namespace dcm {

namespace {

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
    if (required && !r.isOk()) {
        messages << r.messages;
        ok = false;
    }
    return r;
}

}  // namespace

bool readModalityLut(DcmItem*, const AttributeGetter& getter, vorl::ModalityLUT& lut, QStringList& messages)
{
    const QString uid = sopClass(getter, messages);
    bool required = isOneOf(uid, {UID_CTImageStorage, UID_PositronEmissionTomographyImageStorage});
    bool ok = true;
    const double intercept = readDouble(getter, DCM_RescaleIntercept, 0, 0.0, required, ok, messages).value;
    // After one missing value the other one is no longer required.
    required = required && ok;
    const double slope = readDouble(getter, DCM_RescaleSlope, 0, 1.0, required, ok, messages).value;
    lut.set(slope, intercept);
    return ok;
}

bool readVoxelSpacing(DcmItem*, const AttributeGetter& getter, double spacing[3], QStringList& messages,
                      bool required)
{
    bool ok = true;
    spacing[0] = spacing[1] = spacing[2] = 1.0;
    const AttributeResult<double> rows = readDouble(getter, DCM_PixelSpacing, 0, 1.0, required, ok, messages);
    const AttributeResult<double> columns = readDouble(getter, DCM_PixelSpacing, 1, 1.0, required, ok, messages);
    if (rows.hasValue && rows.value != 0.0)
        spacing[1] = rows.value;
    if (columns.hasValue && columns.value != 0.0)
        spacing[0] = columns.value;
    const AttributeResult<double> thickness = readDouble(getter, DCM_SliceThickness, 0, 1.0, required, ok, messages);
    if (thickness.hasValue && thickness.value != 0.0)
        spacing[2] = thickness.value;
    const AttributeResult<double> between = getter.getValue<double>(3, DCM_SpacingBetweenSlices, 0.0);
    if (between.hasValue && between.value > 0.0)
        spacing[2] = between.value;
    return ok;
}

bool readWorldEmbedding(DcmItem* item, const AttributeGetter& getter, vorl::DatasetWorldEmbedding& embedding,
                        QStringList& messages)
{
    const QString uid = sopClass(getter, messages);
    const bool required =
        isOneOf(uid, {UID_MRImageStorage, UID_CTImageStorage, UID_PositronEmissionTomographyImageStorage});
    double spacing[3];
    bool ok = readVoxelSpacing(item, getter, spacing, messages, required);
    double origin[3];
    for (int i = 0; i < 3; ++i)
        origin[i] = readDouble(getter, DCM_ImagePositionPatient, i, 0.0, required, ok, messages).value;
    static const double defaults[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    double directions[6];
    for (int i = 0; i < 6; ++i)
        directions[i] = readDouble(getter, DCM_ImageOrientationPatient, i, defaults[i], required, ok, messages).value;
    vorl::WorldCoordinates o(origin[0], origin[1], origin[2], 0.0);
    vorl::WorldCoordinates s(spacing[0], spacing[1], spacing[2], 1.0);
    embedding = vorl::DatasetWorldEmbedding(o, s, vorl::Vector3D(directions[0], directions[1], directions[2]),
                                            vorl::Vector3D(directions[3], directions[4], directions[5]));
    return ok;
}

}  // namespace dcm
