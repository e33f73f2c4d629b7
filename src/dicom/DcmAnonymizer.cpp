#include "dicom/DcmAnonymizer.h"

#include <vector>

#include <QDateTime>
#include <QTextCodec>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcerror.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include "dicom/DicomModule.h"
#include "dicom/NewUid.h"
#include "dicom/PatientModule.h"
#include "dicom/PersonName.h"
#include "dicom/UnknownVrConversion.h"

namespace krv {

const char* const LimitedDeidentificationMethod = "Limited anonymization; identifying data may remain";

namespace {

using Op = DcmAnonymizationOperation;

struct AnonymizedObject {
    DcmObject* object;
    DcmItem* parent;
};

// The attributes of the sequence's items. Nested sequences are passed on
// their own, with their own tag as context, so every attribute is handled
// once, under the sequence that holds it: handling deeper levels again from
// each enclosing sequence would replace deep UIDs twice and take time
// growing with 2 to the power of the depth.
void collectInSequence(DcmSequenceOfItems& sequence, std::vector<AnonymizedObject>& out)
{
    for (unsigned long i = 0; i < sequence.card(); ++i) {
        DcmItem* item = sequence.getItem(i);
        if (!item)
            continue;
        for (unsigned long e = 0; e < item->card(); ++e)
            out.push_back({item->getElement(e), item});
    }
}

bool holdsValue(DcmItem& parent, const DcmTagKey& tag)
{
    DcmElement* element = nullptr;
    if (parent.findAndGetElement(tag, element, OFFalse).bad() || !element)
        return false;
    if (element->ident() == EVR_SQ)
        return static_cast<DcmSequenceOfItems*>(element)->card() > 0;
    return element->getLength() > 0;
}

// The pass over the sequence the parent holds under the tag, with that tag
// as context; nothing when it holds none.
OFCondition passSequence(DcmItem& parent, const DcmUidMap& uidMap, const DcmTagKey& tag,
                         const DcmAnonymizationProfile& profile)
{
    DcmSequenceOfItems* sequence = nullptr;
    if (parent.findAndGetSequence(tag, sequence, OFFalse).bad() || !sequence)
        return EC_Normal;
    return applyAnonymizationProfile(*sequence, uidMap, profile, &tag);
}

// The arc under the organisation's root by the attribute at which an old
// UID is first met, as the module classes use them.
dcm::UidArc uidArcFor(const DcmTagKey& tag)
{
    if (tag == DCM_StudyInstanceUID)
        return dcm::UidArc::Study;
    if (tag == DCM_SeriesInstanceUID)
        return dcm::UidArc::Series;
    if (tag == DCM_SOPInstanceUID || tag == DCM_ReferencedSOPInstanceUID || tag == DCM_ReferencedSOPInstanceUIDInFile)
        return dcm::UidArc::Instance;
    return dcm::UidArc::None;
}

QByteArray dummyValueFor(DcmEVR vr)
{
    const QDateTime now = QDateTime::currentDateTime();
    const bool valid = now.isValid();
    switch (vr) {
    case EVR_CS: return "REMOVED";
    case EVR_DA: return valid ? now.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray("20000101");
    case EVR_DT:
        return valid ? now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() : QByteArray("20000101000000");
    case EVR_TM: return valid ? now.toString(QStringLiteral("HHmmss")).toLatin1() : QByteArray("000000");
    default: return "removed";
    }
}

}  // namespace

DcmUidMap makeUidMap()
{
    auto map = std::make_shared<std::unordered_map<std::string, std::string>>(8);
    map->max_load_factor(1.0f);
    return map;
}

OFCondition applyAnonymizationProfile(DcmObject& container, const DcmUidMap& uidMap,
                                      const DcmAnonymizationProfile& profile, const DcmTagKey* context)
{
    if (!uidMap)
        return EC_IllegalCall;
    std::vector<AnonymizedObject> objects;
    if (context) {
        if (container.ident() != EVR_SQ)
            return EC_IllegalCall;
        collectInSequence(static_cast<DcmSequenceOfItems&>(container), objects);
    } else {
        if (container.ident() != EVR_dataset && container.ident() != EVR_item)
            return EC_IllegalCall;
        auto& item = static_cast<DcmItem&>(container);
        for (unsigned long e = 0; e < item.card(); ++e)
            objects.push_back({item.getElement(e), &item});
    }
    // Last to first (the top level from the highest tag down): an operation
    // changes only its attribute and what lies below it, never a recorded
    // attribute still to come.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        DcmObject* object = it->object;
        DcmItem& parent = *it->parent;
        const DcmTag tag = object->getTag();
        if (tag.getGroup() % 2 == 1) {
            if (profile.removesPrivateTags())
                delete parent.remove(object);
            continue;
        }
        Op operation = Op::Keep;
        if (context)
            operation = profile.sequenceOperation(*context, tag);
        if (operation == Op::Keep)
            operation = profile.operation(tag);
        OFCondition result = EC_Normal;
        switch (operation) {
        case Op::Keep:
            if (object->ident() == EVR_SQ) {
                const DcmTagKey own = tag;
                result = applyAnonymizationProfile(*object, uidMap, profile, &own);
            }
            break;
        case Op::ReplaceWithDummy: result = replaceWithDummyValue(parent, uidMap, tag, profile); break;
        case Op::ReplaceWithEmpty: result = replaceWithEmptyValue(parent, tag); break;
        case Op::Remove:
            result = parent.findAndDeleteElement(tag, OFFalse, OFFalse);
            if (result == EC_TagNotFound)
                result = EC_Normal;
            break;
        case Op::ReplaceUid: result = replaceWithNewUid(parent, uidMap, tag, profile); break;
        }
        if (result.bad())
            return result;
    }
    return EC_Normal;
}

OFCondition replaceWithDummyValue(DcmItem& parent, const DcmUidMap& uidMap, const DcmTag& tag,
                                  const DcmAnonymizationProfile& profile)
{
    if (!holdsValue(parent, tag))
        return EC_Normal;
    if (tag.getEVR() == EVR_SQ)
        return passSequence(parent, uidMap, tag, profile);
    return parent.putAndInsertString(tag, dummyValueFor(tag.getEVR()).constData(), OFTrue);
}

OFCondition replaceWithEmptyValue(DcmItem& parent, const DcmTag& tag)
{
    if (!holdsValue(parent, tag))
        return EC_Normal;
    if (tag.getEVR() == EVR_SQ) {
        const OFCondition deleted = parent.findAndDeleteElement(tag, OFFalse, OFFalse);
        if (deleted.bad())
            return deleted;
        return parent.insert(new DcmSequenceOfItems(tag), OFTrue);
    }
    return parent.putAndInsertString(tag, "", OFTrue);
}

OFCondition replaceWithNewUid(DcmItem& parent, const DcmUidMap& uidMap, const DcmTag& tag,
                              const DcmAnonymizationProfile& profile)
{
    if (!uidMap)
        return EC_IllegalCall;
    if (!holdsValue(parent, tag))
        return EC_Normal;
    if (tag.getEVR() == EVR_SQ)
        return passSequence(parent, uidMap, tag, profile);
    OFString old;
    const OFCondition read = parent.findAndGetOFString(tag, old, 0, OFFalse);
    if (read.bad())
        return read;
    auto& map = *uidMap;
    const std::string oldText(old.c_str());
    auto found = map.find(oldText);
    if (found == map.end()) {
        std::string uid = dcm::newUid(uidArcFor(tag));
        while (map.count(uid))
            uid = dcm::newUid(uidArcFor(tag));
        map.emplace(uid, uid);
        found = map.emplace(oldText, uid).first;
    }
    return parent.putAndInsertString(tag, found->second.c_str(), OFTrue);
}

bool isFullAnonymizationSupported(DcmItem& dataset, int type, unsigned options)
{
    OFString sopClass;
    if (dataset.findAndGetOFString(DCM_SOPClassUID, sopClass, 0, OFFalse).bad() || sopClass.empty())
        return false;
    return !DcmAnonymizationProfile::forSopClass(sopClass, type, options).isGenericSopClass();
}

OFCondition anonymizeDataset(DcmDataset& dataset, const DcmUidMap& uidMap, int type, unsigned options)
{
    if (!uidMap)
        return EC_IllegalCall;
    DcmDataset copy(dataset);
    OFString sopClass;
    const OFCondition read = copy.findAndGetOFString(DCM_SOPClassUID, sopClass, 0, OFFalse);
    if (read.bad())
        return read;
    // Copied: the run must not depend on the cache entry while it works.
    const DcmAnonymizationProfile profile = DcmAnonymizationProfile::forSopClass(sopClass, type, options);
    // Values stored as UN would not take their replacement by VR.
    dcm::convertUnknownVrElements(&copy);
    const OFCondition applied = applyAnonymizationProfile(copy, uidMap, profile);
    if (applied.bad())
        return applied;
    // Staged on the copy, so that a failure leaves the caller's data set as it was.
    copy.findAndDeleteElement(DCM_DeidentificationMethod, OFTrue, OFTrue);
    if (profile.isGenericSopClass()) {
        // Only the basic rules ran: the result must not claim a removed identity.
        OFCondition marked = copy.putAndInsertString(DCM_PatientIdentityRemoved, "NO", OFTrue);
        if (marked.good())
            marked = copy.putAndInsertString(DCM_DeidentificationMethod, LimitedDeidentificationMethod, OFTrue);
        if (marked.bad())
            return marked;
    } else {
        OFCondition marked = copy.putAndInsertString(DCM_PatientIdentityRemoved, "YES", OFTrue);
        if (marked.bad())
            return marked;
        DcmItem* code = nullptr;
        if (copy.findOrCreateSequenceItem(DCM_DeidentificationMethodCodeSequence, code, -2).good() && code) {
            marked = code->putAndInsertString(DCM_CodeValue, "113100", OFTrue);
            if (marked.good())
                marked = code->putAndInsertString(DCM_CodingSchemeDesignator, "DCM", OFTrue);
            if (marked.good())
                marked = code->putAndInsertString(DCM_CodeMeaning, "Basic Application Confidentiality Profile", OFTrue);
            if (marked.bad())
                return marked;
        }
    }
    return dataset.copyFrom(copy);
}

OFCondition setAnonymizedPatient(DcmObject& dataset, const dcm::PersonName& name, const QString& patientId)
{
    if (dataset.ident() != EVR_dataset && dataset.ident() != EVR_item)
        return EC_IllegalCall;
    dcm::PatientModule patient(static_cast<DcmItem*>(&dataset));
    // The typed names go into the alphabetic group and the ID into a plain
    // value, both in the data set's first character set: a name it cannot
    // hold would be written with its letters lost.
    QTextCodec* const codec = patient.getter().codecs().value(0);
    auto fits = [codec](const QString& text) {
        return codec ? codec->canEncode(text) : QString::fromLatin1(text.toLatin1()) == text;
    };
    const dcm::PersonNameGroup& typed = name.alphabetic;
    const bool nameFits = fits(typed.familyNameComplex) && fits(typed.givenNameComplex) && fits(typed.middleName) &&
                          fits(typed.prefix) && fits(typed.suffix) && name.ideographic.isEmpty() &&
                          name.phonetic.isEmpty();
    if (!nameFits || !patient.setPatientName(name, true))
        return EC_IllegalCall;
    if (!fits(patientId) || !patient.setPatientId(patientId, true))
        return EC_IllegalCall;
    return EC_Normal;
}

}  // namespace krv
