// DICOM bytes read by DCMTK and anonymised as Dataset Properties does it,
// then given the replacement name and ID and printed. Besides the
// sanitizers: a failed run leaves the data set as it was; a good one leaves
// no private attribute at any depth, empties Patient's Name, makes only valid
// UIDs and claims a removed identity only where the full profile ran.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/BasicConfidentialityProfile.h"
#include "dicom/DatasetPrinter.h"
#include "dicom/DcmAnonymizer.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/NewUid.h"
#include "dicom/PersonName.h"
#include "support/DicomFixtures.h"

namespace {

using namespace vorl::test::dicom;

// The text dump serves as a snapshot, to compare a data set before and after a failed run.
std::string printed(DcmItem& item)
{
    std::ostringstream out;
    item.print(out);
    return out.str();
}

// An odd group number marks a private attribute. The search goes down into each sequence item and
// stops at the first hit. It recurses once per level, so it relies on the caller having checked
// the nesting depth.
bool holdsPrivate(DcmItem& item)
{
    for (unsigned long e = 0; e < item.card(); ++e) {
        DcmElement* element = item.getElement(e);
        if (element->getTag().getGroup() % 2 == 1)
            return true;
        // ident() tells the object's own class, which is what makes the cast below valid.
        if (element->ident() == EVR_SQ) {
            auto* sequence = static_cast<DcmSequenceOfItems*>(element);
            for (unsigned long i = 0; i < sequence->card(); ++i)
                if (sequence->getItem(i) && holdsPrivate(*sequence->getItem(i)))
                    return true;
        }
    }
    return false;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    int counter = 0;
    // Each seed starts from the same 2 x 2 image with identifying values at the top level and in a
    // sequence item; the callback then adds what is special to it.
    auto seed = [&](const std::function<void(DcmDataset&)>& change) {
        DicomImageFixture ct;
        ct.rows = ct.columns = 2;
        std::unique_ptr<DcmFileFormat> file = buildImage(ct);
        DcmDataset* d = file->getDataset();
        d->putAndInsertString(DCM_PatientName, "Doe^John");
        d->putAndInsertString(DCM_InstitutionName, "Clinic");
        d->putAndInsertString(DcmTagKey(0x0009, 0x0010), "ACME");
        DcmItem* item = nullptr;
        // Item number -2 makes DCMTK append a new item.
        d->findOrCreateSequenceItem(DCM_ReferencedSeriesSequence, item, -2);
        item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.3");
        item->putAndInsertString(DcmTagKey(0x0009, 0x1001), "secret");
        change(*d);
        const std::string path = vorl::fuzz::scratchPath("seed" + std::to_string(counter++) + ".dcm");
        // saveFile returns an empty string on success, so a file that could not be written adds no
        // seed.
        if (saveFile(*file, path).empty())
            vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(path));
    };
    seed([](DcmDataset&) {});
    seed([](DcmDataset& d) { d.putAndInsertString(DCM_SOPClassUID, SecondaryCaptureStorage); });
    seed([](DcmDataset& d) {
        d.putAndInsertString(DCM_SpecificCharacterSet, "GB18030");
        DcmItem* observer = nullptr;
        d.findOrCreateSequenceItem(DCM_VerifyingObserverSequence, observer, -2);
        observer->putAndInsertString(DCM_VerifyingOrganization, "Org");
        d.putAndInsertString(DCM_FailedSOPInstanceUIDList, "1.2.3\\1.2.4\\1.2.5");
    });
    // Every text row of the confidentiality table with a value, at the top
    // level and in a kept sequence.
    seed([](DcmDataset& d) {
        std::size_t count = 0;
        const krv::ConfidentialityProfileRow* rows = krv::basicConfidentialityProfileRows(count);
        DcmItem* kept = nullptr;
        d.findOrCreateSequenceItem(DCM_ReferencedInstanceSequence, kept, -2);
        for (std::size_t i = 0; i < count; ++i) {
            DcmTag tag(rows[i].tag());
            const DcmEVR vr = tag.getEVR();
            // Groups up to 0002 hold command and file meta elements, which do not belong in a data
            // set. Sequences and OB rows are left out because the values here are set as text.
            if (tag.getGroup() <= 0x0002 || tag.getGroup() >= 0xFFFA || vr == EVR_SQ || vr == EVR_OB)
                continue;
            // The value has to suit the VR, such as a full date for DA or a number for US, so that
            // the element is stored and the profile has something to act on.
            const char* value = vr == EVR_UI ? "1.2.3.4" : vr == EVR_DA ? "19991231" : vr == EVR_TM ? "120000"
                                : vr == EVR_DT ? "19991231120000" : vr == EVR_AS ? "042Y"
                                : (vr == EVR_DS || vr == EVR_IS || vr == EVR_US || vr == EVR_FL) ? "7" : "MARK";
            d.putAndInsertString(tag, value);
            // The same tag goes into the sequence item, so that each rule is also met one level
            // down.
            if (kept)
                kept->putAndInsertString(tag, value);
        }
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    // DCMTK sizes a value from its declared length before it sees the end,
    // and recurses once per sequence level.
    if (!dcm::declaredLengthsFit(reinterpret_cast<const char*>(data), size) ||
        !dcm::nestingDepthFits(reinterpret_cast<const char*>(data), size))
        return 0;
    DcmInputBufferStream stream;
    stream.setBuffer(data, static_cast<offile_off_t>(size));
    // Tells DCMTK that no more bytes will follow. Without it, a cut-off input would look like a
    // stream still waiting for data.
    stream.setEos();
    DcmFileFormat file;
    // DCMTK needs transferInit() before a stream read and transferEnd() after it.
    file.transferInit();
    const OFCondition read = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    // Bytes that do not parse are no finding; the checks below need a data set.
    if (read.bad())
        return 0;
    DcmDataset& dataset = *file.getDataset();
    // The snapshot and the question about the full profile both come before the run, because
    // anonymizeDataset changes the data set in place.
    const std::string before = printed(dataset);
    const bool full = krv::isFullAnonymizationSupported(dataset);
    const krv::DcmUidMap map = krv::makeUidMap();
    if (krv::anonymizeDataset(dataset, map).bad()) {
        if (printed(dataset) != before)
            std::abort();
        return 0;
    }
    if (holdsPrivate(dataset))
        std::abort();
    // Looks at the top level only. A missing name passes as well as an empty one.
    OFString name;
    if (dataset.findAndGetOFStringArray(DCM_PatientName, name, OFFalse).good() && !name.empty())
        std::abort();
    // The map was handed to the run, and the second half of each pair is the UID that must be
    // valid.
    for (const auto& entry : *map)
        if (!dcm::isValidUid(entry.second))
            std::abort();
    // The check goes one way: "YES" without the full profile aborts, while a full run that lacks
    // the attribute is not reported here.
    OFString removed;
    if (!full && dataset.findAndGetOFString(DCM_PatientIdentityRemoved, removed, 0, OFFalse).good() &&
        removed == "YES")
        std::abort();
    // Has to follow the checks above, since it puts a name back and the empty-name check would
    // then abort.
    krv::setAnonymizedPatient(dataset, dcm::PersonName(QStringLiteral("Anna"), QStringLiteral("Anonymous")),
                              QStringLiteral("ANON-1"));
    // The printer takes shared ownership, but the data set belongs to the file object, so it gets
    // a copy. The text is dropped; printing runs for the sanitizers.
    auto shared = std::make_shared<DcmDataset>(dataset);
    dcm::DatasetPrinter(shared).toText();
    return 0;
}
