/*
 * Builds the rule set that says what happens to a DICOM attribute during anonymization, and
 * answers lookups against it. forSopClass hands the rule cache a key and a builder; the builder
 * layers the basic rules, the rules of one SOP-class column, and last the confidentiality rows,
 * which only fill tags still without a rule. Lookups use the text form of a tag: wildcard patterns
 * are tried first, then the exact tags, and Keep is the answer when nothing matches. Rules for
 * attributes inside a sequence live in a map of their own, so they neither override nor inherit
 * the top-level ones.
 */
#include "dicom/DcmAnonymizationProfile.h"

#include <cstdio>

#include <dcmtk/dcmdata/dcdeftag.h>

#include "dicom/BasicConfidentialityProfile.h"
#include "dicom/DeidentificationRuleCache.h"

namespace krv {

namespace {

using Op = DcmAnonymizationOperation;

// One exact tag with its operation, independent of the SOP class. addBasicRules feeds the rows to
// setOperation in table order, so if a tag stood in the table twice, the later row would win.
struct BasicRule {
    Uint16 group;
    Uint16 element;
    Op operation;
};

// Every profile's exact rules.
const BasicRule basicAnonymizationRules[] = {
    {0x0000, 0x1000, Op::Remove},  // AffectedSOPInstanceUID
    {0x0008, 0x0024, Op::Remove},  // OverlayDate
    {0x0008, 0x0025, Op::Remove},  // CurveDate
    {0x0008, 0x0034, Op::Remove},  // OverlayTime
    {0x0008, 0x0035, Op::Remove},  // CurveTime
    {0x0008, 0x0081, Op::Remove},  // InstitutionAddress
    {0x0008, 0x0092, Op::Remove},  // ReferringPhysicianAddress
    {0x0008, 0x0094, Op::Remove},  // ReferringPhysicianTelephoneNumbers
    {0x0008, 0x0096, Op::Remove},  // ReferringPhysicianIdentificationSequence
    {0x0008, 0x0201, Op::Remove},  // TimezoneOffsetFromUTC
    {0x0008, 0x1030, Op::Remove},  // StudyDescription
    {0x0008, 0x103E, Op::Remove},  // SeriesDescription
    {0x0008, 0x1040, Op::Remove},  // InstitutionalDepartmentName
    {0x0008, 0x1048, Op::Remove},  // PhysiciansOfRecord
    {0x0008, 0x1049, Op::Remove},  // PhysiciansOfRecordIdentificationSequence
    {0x0008, 0x1050, Op::Remove},  // PerformingPhysicianName
    {0x0008, 0x1052, Op::Remove},  // PerformingPhysicianIdentificationSequence
    {0x0008, 0x1060, Op::Remove},  // NameOfPhysiciansReadingStudy
    {0x0008, 0x1062, Op::Remove},  // PhysiciansReadingStudyIdentificationSequence
    {0x0008, 0x1080, Op::Remove},  // AdmittingDiagnosesDescription
    {0x0008, 0x1084, Op::Remove},  // AdmittingDiagnosesCodeSequence
    {0x0008, 0x1120, Op::Remove},  // ReferencedPatientSequence
    {0x0008, 0x2111, Op::Remove},  // DerivationDescription
    {0x0008, 0x4000, Op::Remove},  // IdentifyingComments
    {0x0010, 0x0021, Op::Remove},  // IssuerOfPatientID
    {0x0010, 0x0032, Op::Remove},  // PatientBirthTime
    {0x0010, 0x0050, Op::Remove},  // PatientInsurancePlanCodeSequence
    {0x0010, 0x0101, Op::Remove},  // PatientPrimaryLanguageCodeSequence
    {0x0010, 0x0102, Op::Remove},  // PatientPrimaryLanguageModifierCodeSequence
    {0x0010, 0x1000, Op::Remove},  // OtherPatientIDs
    {0x0010, 0x1001, Op::Remove},  // OtherPatientNames
    {0x0010, 0x1002, Op::Remove},  // OtherPatientIDsSequence
    {0x0010, 0x1005, Op::Remove},  // PatientBirthName
    {0x0010, 0x1010, Op::Remove},  // PatientAge
    {0x0010, 0x1020, Op::Remove},  // PatientSize
    {0x0010, 0x1030, Op::Remove},  // PatientWeight
    {0x0010, 0x1040, Op::Remove},  // PatientAddress
    {0x0010, 0x1050, Op::Remove},  // InsurancePlanIdentification
    {0x0010, 0x1060, Op::Remove},  // PatientMotherBirthName
    {0x0010, 0x1080, Op::Remove},  // MilitaryRank
    {0x0010, 0x1081, Op::Remove},  // BranchOfService
    {0x0010, 0x1090, Op::Remove},  // MedicalRecordLocator
    {0x0010, 0x2000, Op::Remove},  // MedicalAlerts
    {0x0010, 0x2110, Op::Remove},  // Allergies
    {0x0010, 0x2150, Op::Remove},  // CountryOfResidence
    {0x0010, 0x2152, Op::Remove},  // RegionOfResidence
    {0x0010, 0x2154, Op::Remove},  // PatientTelephoneNumbers
    {0x0010, 0x2160, Op::Remove},  // EthnicGroup
    {0x0010, 0x2180, Op::Remove},  // Occupation
    {0x0010, 0x21A0, Op::Remove},  // SmokingStatus
    {0x0010, 0x21B0, Op::Remove},  // AdditionalPatientHistory
    {0x0010, 0x21C0, Op::Remove},  // PregnancyStatus
    {0x0010, 0x21D0, Op::Remove},  // LastMenstrualDate
    {0x0010, 0x21F0, Op::Remove},  // PatientReligiousPreference
    {0x0010, 0x2297, Op::Remove},  // ResponsiblePerson
    {0x0010, 0x2299, Op::Remove},  // ResponsibleOrganization
    {0x0010, 0x4000, Op::Remove},  // PatientComments
    {0x0018, 0x1004, Op::Remove},  // PlateID
    {0x0018, 0x1005, Op::Remove},  // GeneratorID
    {0x0018, 0x1007, Op::Remove},  // CassetteID
    {0x0018, 0x1008, Op::Remove},  // GantryID
    {0x0018, 0x4000, Op::Remove},  // AcquisitionComments
    {0x0018, 0x9424, Op::Remove},  // AcquisitionProtocolDescription
    {0x0018, 0xA003, Op::Remove},  // ContributionDescription
    {0x0020, 0x3401, Op::Remove},  // ModifyingDeviceID
    {0x0020, 0x3404, Op::Remove},  // ModifyingDeviceManufacturer
    {0x0020, 0x3406, Op::Remove},  // ModifiedImageDescription
    {0x0020, 0x4000, Op::Remove},  // ImageComments
    {0x0020, 0x9158, Op::Remove},  // FrameComments
    {0x0028, 0x4000, Op::Remove},  // ImagePresentationComments
    {0x0032, 0x0012, Op::Remove},  // StudyIDIssuer
    {0x0032, 0x1020, Op::Remove},  // ScheduledStudyLocation
    {0x0032, 0x1021, Op::Remove},  // ScheduledStudyLocationAETitle
    {0x0032, 0x1030, Op::Remove},  // ReasonForStudy
    {0x0032, 0x1032, Op::Remove},  // RequestingPhysician
    {0x0032, 0x1033, Op::Remove},  // RequestingService
    {0x0032, 0x1070, Op::Remove},  // RequestedContrastAgent
    {0x0032, 0x4000, Op::Remove},  // StudyComments
    {0x0038, 0x0004, Op::Remove},  // ReferencedPatientAliasSequence
    {0x0038, 0x0010, Op::Remove},  // AdmissionID
    {0x0038, 0x0011, Op::Remove},  // IssuerOfAdmissionID
    {0x0038, 0x001E, Op::Remove},  // ScheduledPatientInstitutionResidence
    {0x0038, 0x0020, Op::Remove},  // AdmittingDate
    {0x0038, 0x0021, Op::Remove},  // AdmittingTime
    {0x0038, 0x0040, Op::Remove},  // DischargeDiagnosisDescription
    {0x0038, 0x0050, Op::Remove},  // SpecialNeeds
    {0x0038, 0x0060, Op::Remove},  // ServiceEpisodeID
    {0x0038, 0x0061, Op::Remove},  // IssuerOfServiceEpisodeID
    {0x0038, 0x0062, Op::Remove},  // ServiceEpisodeDescription
    {0x0038, 0x0300, Op::Remove},  // CurrentPatientLocation
    {0x0038, 0x0400, Op::Remove},  // PatientInstitutionResidence
    {0x0038, 0x0500, Op::Remove},  // PatientState
    {0x0038, 0x4000, Op::Remove},  // VisitComments
    {0x0040, 0x0001, Op::Remove},  // ScheduledStationAETitle
    {0x0040, 0x0002, Op::Remove},  // ScheduledProcedureStepStartDate
    {0x0040, 0x0003, Op::Remove},  // ScheduledProcedureStepStartTime
    {0x0040, 0x0004, Op::Remove},  // ScheduledProcedureStepEndDate
    {0x0040, 0x0005, Op::Remove},  // ScheduledProcedureStepEndTime
    {0x0040, 0x0006, Op::Remove},  // ScheduledPerformingPhysicianName
    {0x0040, 0x0007, Op::Remove},  // ScheduledProcedureStepDescription
    {0x0040, 0x000B, Op::Remove},  // ScheduledPerformingPhysicianIdentificationSequence
    {0x0040, 0x0010, Op::Remove},  // ScheduledStationName
    {0x0040, 0x0011, Op::Remove},  // ScheduledProcedureStepLocation
    {0x0040, 0x0012, Op::Remove},  // PreMedication
    {0x0040, 0x0241, Op::Remove},  // PerformedStationAETitle
    {0x0040, 0x0242, Op::Remove},  // PerformedStationName
    {0x0040, 0x0243, Op::Remove},  // PerformedLocation
    {0x0040, 0x0244, Op::Remove},  // PerformedProcedureStepStartDate
    {0x0040, 0x0245, Op::Remove},  // PerformedProcedureStepStartTime
    {0x0040, 0x0250, Op::Remove},  // PerformedProcedureStepEndDate
    {0x0040, 0x0251, Op::Remove},  // PerformedProcedureStepEndTime
    {0x0040, 0x0253, Op::Remove},  // PerformedProcedureStepID
    {0x0040, 0x0254, Op::Remove},  // PerformedProcedureStepDescription
    {0x0040, 0x0275, Op::Remove},  // RequestAttributesSequence
    {0x0040, 0x0280, Op::Remove},  // CommentsOnThePerformedProcedureStep
    {0x0040, 0x0555, Op::Remove},  // AcquisitionContextSequence
    {0x0040, 0x1001, Op::Remove},  // RequestedProcedureID
    {0x0040, 0x1004, Op::Remove},  // PatientTransportArrangements
    {0x0040, 0x1005, Op::Remove},  // RequestedProcedureLocation
    {0x0040, 0x1010, Op::Remove},  // NamesOfIntendedRecipientsOfResults
    {0x0040, 0x1011, Op::Remove},  // IntendedRecipientsOfResultsIdentificationSequence
    {0x0040, 0x1102, Op::Remove},  // PersonAddress
    {0x0040, 0x1103, Op::Remove},  // PersonTelephoneNumbers
    {0x0040, 0x1400, Op::Remove},  // RequestedProcedureComments
    {0x0040, 0x2001, Op::Remove},  // ReasonForTheImagingServiceRequest
    {0x0040, 0x2008, Op::Remove},  // OrderEnteredBy
    {0x0040, 0x2009, Op::Remove},  // OrderEntererLocation
    {0x0040, 0x2010, Op::Remove},  // OrderCallbackPhoneNumber
    {0x0040, 0x2400, Op::Remove},  // ImagingServiceRequestComments
    {0x0040, 0x3001, Op::Remove},  // ConfidentialityConstraintOnPatientDataDescription
    {0x0040, 0x4025, Op::Remove},  // ScheduledStationNameCodeSequence
    {0x0040, 0x4027, Op::Remove},  // ScheduledStationGeographicLocationCodeSequence
    {0x0040, 0x4028, Op::Remove},  // PerformedStationNameCodeSequence
    {0x0040, 0x4030, Op::Remove},  // PerformedStationGeographicLocationCodeSequence
    {0x0040, 0x4034, Op::Remove},  // ScheduledHumanPerformersSequence
    {0x0040, 0x4035, Op::Remove},  // ActualHumanPerformersSequence
    {0x0040, 0x4036, Op::Remove},  // HumanPerformerOrganization
    {0x0040, 0x4037, Op::Remove},  // HumanPerformerName
    {0x0040, 0xA027, Op::Remove},  // VerifyingOrganization
    {0x0040, 0xA078, Op::Remove},  // AuthorObserverSequence
    {0x0040, 0xA07A, Op::Remove},  // ParticipantSequence
    {0x0040, 0xA07C, Op::Remove},  // CustodialOrganizationSequence
    {0x0040, 0xA730, Op::Remove},  // ContentSequence
    {0x0070, 0x0001, Op::Remove},  // GraphicAnnotationSequence
    {0x0070, 0x0086, Op::Remove},  // ContentCreatorIdentificationCodeSequence
    {0x0088, 0x0200, Op::Remove},  // IconImageSequence
    {0x0088, 0x0904, Op::Remove},  // TopicTitle
    {0x0088, 0x0906, Op::Remove},  // TopicSubject
    {0x0088, 0x0910, Op::Remove},  // TopicAuthor
    {0x0088, 0x0912, Op::Remove},  // TopicKeywords
    {0x0400, 0x0100, Op::Remove},  // DigitalSignatureUID
    {0x0400, 0x0402, Op::Remove},  // ReferencedDigitalSignatureSequence
    {0x0400, 0x0403, Op::Remove},  // ReferencedSOPInstanceMACSequence
    {0x0400, 0x0404, Op::Remove},  // MAC
    {0x0400, 0x0550, Op::Remove},  // ModifiedAttributesSequence
    {0x0400, 0x0561, Op::Remove},  // OriginalAttributesSequence
    {0x2030, 0x0020, Op::Remove},  // TextString
    {0x4000, 0x0010, Op::Remove},  // Arbitrary
    {0x4000, 0x4000, Op::Remove},  // TextComments
    {0x4008, 0x0042, Op::Remove},  // ResultsIDIssuer
    {0x4008, 0x0102, Op::Remove},  // InterpretationRecorder
    {0x4008, 0x010A, Op::Remove},  // InterpretationTranscriber
    {0x4008, 0x010B, Op::Remove},  // InterpretationText
    {0x4008, 0x010C, Op::Remove},  // InterpretationAuthor
    {0x4008, 0x0111, Op::Remove},  // InterpretationApproverSequence
    {0x4008, 0x0114, Op::Remove},  // PhysicianApprovingInterpretation
    {0x4008, 0x0115, Op::Remove},  // InterpretationDiagnosisDescription
    {0x4008, 0x0118, Op::Remove},  // ResultsDistributionListSequence
    {0x4008, 0x0119, Op::Remove},  // DistributionName
    {0x4008, 0x011A, Op::Remove},  // DistributionAddress
    {0x4008, 0x0202, Op::Remove},  // InterpretationIDIssuer
    {0x4008, 0x0300, Op::Remove},  // Impressions
    {0x4008, 0x4000, Op::Remove},  // ResultsComments
    {0xFFFA, 0xFFFA, Op::Remove},  // DigitalSignaturesSequence
    {0xFFFC, 0xFFFC, Op::Remove},  // DataSetTrailingPadding
    {0x0008, 0x0020, Op::ReplaceWithEmpty},  // StudyDate
    {0x0008, 0x0030, Op::ReplaceWithEmpty},  // StudyTime
    {0x0008, 0x0050, Op::ReplaceWithEmpty},  // AccessionNumber
    {0x0008, 0x0090, Op::ReplaceWithEmpty},  // ReferringPhysicianName
    {0x0010, 0x0010, Op::ReplaceWithEmpty},  // PatientName
    {0x0010, 0x0020, Op::ReplaceWithEmpty},  // PatientID
    {0x0010, 0x0030, Op::ReplaceWithEmpty},  // PatientBirthDate
    {0x0010, 0x0040, Op::ReplaceWithEmpty},  // PatientSex
    {0x0020, 0x0010, Op::ReplaceWithEmpty},  // StudyID
    {0x0040, 0x2016, Op::ReplaceWithEmpty},  // PlacerOrderNumberImagingServiceRequest
    {0x0040, 0x2017, Op::ReplaceWithEmpty},  // FillerOrderNumberImagingServiceRequest
    {0x0040, 0xA088, Op::ReplaceWithEmpty},  // VerifyingObserverIdentificationCodeSequence
    {0x0070, 0x0084, Op::ReplaceWithEmpty},  // ContentCreatorName
    {0x0040, 0x1101, Op::ReplaceWithDummy},  // PersonIdentificationCodeSequence
    {0x0040, 0xA073, Op::ReplaceWithDummy},  // VerifyingObserverSequence
    {0x0040, 0xA075, Op::ReplaceWithDummy},  // VerifyingObserverName
    {0x0040, 0xA123, Op::ReplaceWithDummy},  // PersonName
    {0x0000, 0x1001, Op::ReplaceUid},  // RequestedSOPInstanceUID
    {0x0002, 0x0003, Op::ReplaceUid},  // MediaStorageSOPInstanceUID
    {0x0004, 0x1511, Op::ReplaceUid},  // ReferencedSOPInstanceUIDInFile
    {0x0008, 0x0014, Op::ReplaceUid},  // InstanceCreatorUID
    {0x0008, 0x0018, Op::ReplaceUid},  // SOPInstanceUID
    {0x0008, 0x0058, Op::ReplaceUid},  // FailedSOPInstanceUIDList
    {0x0008, 0x010D, Op::ReplaceUid},  // ContextGroupExtensionCreatorUID
    {0x0008, 0x1155, Op::ReplaceUid},  // ReferencedSOPInstanceUID
    {0x0008, 0x1195, Op::ReplaceUid},  // TransactionUID
    {0x0008, 0x3010, Op::ReplaceUid},  // IrradiationEventUID
    {0x0008, 0x9123, Op::ReplaceUid},  // CreatorVersionUID
    {0x0018, 0x1002, Op::ReplaceUid},  // DeviceUID
    {0x0020, 0x000D, Op::ReplaceUid},  // StudyInstanceUID
    {0x0020, 0x000E, Op::ReplaceUid},  // SeriesInstanceUID
    {0x0020, 0x0052, Op::ReplaceUid},  // FrameOfReferenceUID
    {0x0020, 0x0200, Op::ReplaceUid},  // SynchronizationFrameOfReferenceUID
    {0x0020, 0x9161, Op::ReplaceUid},  // ConcatenationUID
    {0x0020, 0x9164, Op::ReplaceUid},  // DimensionOrganizationUID
    {0x0028, 0x1199, Op::ReplaceUid},  // PaletteColorLookupTableUID
    {0x0028, 0x1214, Op::ReplaceUid},  // LargePaletteColorLookupTableUID
    {0x0040, 0x4023, Op::ReplaceUid},  // ReferencedGeneralPurposeScheduledProcedureStepTransactionUID
    {0x0040, 0xA124, Op::ReplaceUid},  // UID
    {0x0040, 0xDB0C, Op::ReplaceUid},  // TemplateExtensionOrganizationUID
    {0x0040, 0xDB0D, Op::ReplaceUid},  // TemplateExtensionCreatorUID
    {0x0070, 0x031A, Op::ReplaceUid},  // FiducialUID
    {0x0088, 0x0140, Op::ReplaceUid},  // StorageMediaFileSetUID
    {0x3006, 0x0024, Op::ReplaceUid},  // ReferencedFrameOfReferenceUID
    {0x3006, 0x00C2, Op::ReplaceUid},  // RelatedFrameOfReferenceUID
    {0x300A, 0x0013, Op::ReplaceUid},  // DoseReferenceUID
};

// The 24 attributes each SOP-class rule set settles, one letter per set in
// the column order of SopClassColumn.
struct SopClassRule {
    // Group and element together name a top-level attribute. The same attribute inside a sequence
    // item is not affected by this row, because item rules are looked up separately.
    Uint16 group;
    Uint16 element;
    // Indexed directly by the integer value of a SopClassColumn, so each string needs exactly
    // seven letters in the enum's order. Nothing checks the length: a shorter string would be read
    // at or past its terminator for the last columns.
    const char* letters;
};

// Reading a row: ReferencedImageSequence has "XZZZXXU", so column 0 (StandardImage) gives X and
// Remove, column 1 (EnhancedCt) gives Z and ReplaceWithEmpty, and column 6 (Xa) gives U and
// ReplaceUid. None of these tags occurs in basicAnonymizationRules, so this table alone decides
// them before the confidentiality rows are added.
const SopClassRule sopClassAnonymizationRules[] = {
    {0x0008, 0x0021, "XXXXDXX"},  // SeriesDate
    {0x0008, 0x0022, "XXXXZXX"},  // AcquisitionDate
    {0x0008, 0x0023, "ZDDDZZZ"},  // ContentDate
    {0x0008, 0x002A, "XDDDXDX"},  // AcquisitionDateTime
    {0x0008, 0x0031, "XXXXDXX"},  // SeriesTime
    {0x0008, 0x0032, "XXXXZXX"},  // AcquisitionTime
    {0x0008, 0x0033, "ZDDDZZZ"},  // ContentTime
    {0x0008, 0x0080, "DDDDDDD"},  // InstitutionName
    {0x0008, 0x0082, "DDDDDDD"},  // InstitutionCodeSequence
    {0x0008, 0x1010, "XXXXXXX"},  // StationName
    {0x0008, 0x1070, "XXXXXXX"},  // OperatorsName
    {0x0008, 0x1072, "XXXXXXX"},  // OperatorIdentificationSequence
    {0x0008, 0x1110, "XXXXXXX"},  // ReferencedStudySequence
    {0x0008, 0x1111, "XDDDXXX"},  // ReferencedPerformedProcedureStepSequence
    {0x0008, 0x1140, "XZZZXXU"},  // ReferencedImageSequence
    {0x0008, 0x2112, "XXZUXXX"},  // SourceImageSequence
    {0x0010, 0x2203, "ZZZZZZZ"},  // PatientSexNeutered
    {0x0018, 0x0010, "ZZZZZZZ"},  // ContrastBolusAgent
    {0x0018, 0x1000, "XDDDXXX"},  // DeviceSerialNumber
    {0x0018, 0x1030, "XXXXXXX"},  // ProtocolName
    {0x0018, 0x1400, "XXXXXXX"},  // AcquisitionDeviceProcessingDescription
    {0x0018, 0x700A, "XXXXXXX"},  // DetectorID
    {0x0032, 0x1060, "XXXXXXX"},  // RequestedProcedureDescription
    {0x300E, 0x0008, "XXXXXXX"},  // ReviewerName
};

// The values run from 0 to 6 and serve as offsets into the letter strings. Reordering the names,
// or inserting one in the middle, shifts the meaning of all rows unless their letters are moved in
// the same way; a new column also needs one more letter in every row.
enum class SopClassColumn { StandardImage, EnhancedCt, EnhancedMrPet, EnhancedUsVolume, Pet, Ultrasound, Xa };

// Translates one table letter. Only these four capitals are known; any other character, including
// a lower-case one, falls through to Keep without an error, so a typing mistake in the table would
// turn into an attribute that has no action.
Op operationOfLetter(char letter)
{
    switch (letter) {
    case 'D': return Op::ReplaceWithDummy;
    case 'Z': return Op::ReplaceWithEmpty;
    case 'X': return Op::Remove;
    case 'U': return Op::ReplaceUid;
    default: return Op::Keep;
    }
}

// Links a SOP class to the column that governs it. Several classes may share a column: CT, MR and
// Computed Radiography all use StandardImage, while Enhanced MR and Enhanced PET share
// EnhancedMrPet.
struct SopClassProfile {
    // Compared as a whole string, never as a prefix. This matters because the UID of CT Image is
    // the beginning of the UID of Enhanced CT Image, and the two use different columns.
    const char* uid;
    SopClassColumn column;
};

// A class missing from this list still gets a profile: forSopClass then falls back to the
// StandardImage column and marks the result as generic. Adding a row therefore changes both the
// column and that mark for the class. The UIDs are distinct, so the order of the rows does not
// matter.
const SopClassProfile sopClassProfiles[] = {
    {"1.2.840.10008.5.1.4.1.1.2", SopClassColumn::StandardImage},    // CT Image
    {"1.2.840.10008.5.1.4.1.1.2.1", SopClassColumn::EnhancedCt},     // Enhanced CT Image
    {"1.2.840.10008.5.1.4.1.1.4", SopClassColumn::StandardImage},    // MR Image
    {"1.2.840.10008.5.1.4.1.1.4.1", SopClassColumn::EnhancedMrPet},  // Enhanced MR Image
    {"1.2.840.10008.5.1.4.1.1.3", SopClassColumn::Ultrasound},       // Ultrasound Multi-frame Image (retired)
    {"1.2.840.10008.5.1.4.1.1.3.1", SopClassColumn::Ultrasound},     // Ultrasound Multi-frame Image
    {"1.2.840.10008.5.1.4.1.1.6", SopClassColumn::Ultrasound},       // Ultrasound Image (retired)
    {"1.2.840.10008.5.1.4.1.1.6.1", SopClassColumn::Ultrasound},     // Ultrasound Image
    {"1.2.840.10008.5.1.4.1.1.6.2", SopClassColumn::EnhancedUsVolume},
    {"1.2.840.10008.5.1.4.1.1.128", SopClassColumn::Pet},            // Positron Emission Tomography Image
    {"1.2.840.10008.5.1.4.1.1.130", SopClassColumn::EnhancedMrPet},  // Enhanced PET Image
    {"1.2.840.10008.5.1.4.1.1.1", SopClassColumn::StandardImage},    // Computed Radiography Image
    {"1.2.840.10008.5.1.4.1.1.12.1", SopClassColumn::Xa},            // X-Ray Angiographic Image
};

}  // namespace

// Callers receive a const reference, which keeps them from using the setters on a profile that
// others may be reading. All changes to the rules therefore belong in the builder below, before
// the profile is returned to the cache.
const DcmAnonymizationProfile& DcmAnonymizationProfile::forSopClass(const OFString& sopClassUid, int type,
                                                                    unsigned options)
{
    const QByteArray key = dcm::DeidentificationRuleCache::key(QByteArray(sopClassUid.c_str()), type, options);
    // The builder captures the UID by reference, so it may only run while the caller's string is
    // alive. It starts from a fresh profile each time and shares no state with earlier runs.
    return dcm::DeidentificationRuleCache::instance().profile(key, [&sopClassUid] {
        DcmAnonymizationProfile profile;
        profile.addBasicRules();
        // A linear search that stops at the first equal UID. On a match the builder returns from
        // inside the loop, so the fallback after it is reached only when no row matched, which
        // includes an empty UID.
        for (const SopClassProfile& entry : sopClassProfiles) {
            if (sopClassUid == entry.uid) {
                profile.addSopClassRules(int(entry.column));
                // Has to follow the SOP-class rules, because it skips tags that already have a
                // rule while addSopClassRules overwrites. With the two swapped the column's
                // letters would still win, but the rows for those tags would have been stored for
                // nothing; placed before the basic rules, the same would hold for theirs.
                profile.addConfidentialityProfileRows();
                return profile;
            }
        }
        profile.addStandardImageRules();
        profile.addConfidentialityProfileRows();
        // The rules on this path equal those of a listed StandardImage class such as CT Image, so
        // this flag is the only thing that tells an unlisted class from a listed one.
        profile.m_genericSopClass = true;
        return profile;
    });
}

// Produces the key form used by all rule maps: four lower-case hex digits each for group and
// element, padded with zeros. SeriesDescription, for example, becomes "(0008,103e)". Patterns are
// compared with this text, so a change of format or letter case here would stop them from
// matching.
std::string DcmAnonymizationProfile::tagText(const DcmTagKey& tag)
{
    // The text has 11 characters, plus the terminator, so 16 bytes are enough for any 16-bit group
    // and element.
    char text[16];
    std::snprintf(text, sizeof text, "(%04x,%04x)", unsigned(tag.getGroup()), unsigned(tag.getElement()));
    return text;
}

// Looks up a top-level attribute. Patterns take precedence over exact rules, so an exact rule for
// a tag that a pattern covers is never reached. Among patterns, the one added first wins.
DcmAnonymizationOperation DcmAnonymizationProfile::operation(const DcmTagKey& tag) const
{
    const std::string text = tagText(tag);
    // Instead of interpreting wildcards, each pass blanks the tag's own digits at the pattern's
    // 'x' positions and compares for equality. For "(60xx,3000)" the positions are 3 and 4, so
    // "(6002,3000)" becomes "(60xx,3000)" and matches, while "(6002,0010)" becomes "(60xx,0010)"
    // and does not.
    for (const std::string& pattern : m_patterns) {
        // A new copy for every pattern, because the masking is destructive and the next pattern
        // may have its wildcards elsewhere.
        std::string masked = text;
        for (std::size_t position : m_patternPositions.at(pattern)) {
            // Guards against a pattern longer than a tag's text. Such a pattern can never be equal
            // to the masked text, so it simply does not match.
            if (position < masked.size())
                masked[position] = 'x';
        }
        if (masked == pattern)
            return m_patternOperations.at(pattern);
    }
    const auto rule = m_rules.find(text);
    return rule == m_rules.end() ? Op::Keep : rule->second;
}

// Answers for one attribute directly within an item of the given sequence. Keep here can mean that
// the sequence has no rules at all or that only this attribute has none; the two are not told
// apart, and the top-level rules are not consulted.
DcmAnonymizationOperation DcmAnonymizationProfile::sequenceOperation(const DcmTagKey& sequence,
                                                                     const DcmTagKey& tag) const
{
    const auto rules = m_sequenceRules.find(tagText(sequence));
    if (rules == m_sequenceRules.end())
        return Op::Keep;
    const auto rule = rules->second.find(tagText(tag));
    return rule == rules->second.end() ? Op::Keep : rule->second;
}

// Adds or replaces the rule of one exact tag; the last call wins. It does not touch the patterns,
// so setting (6000,3000) while "(60xx,3000)" is present has no effect on what operation returns.
void DcmAnonymizationProfile::setOperation(const DcmTagKey& tag, Operation operation)
{
    m_rules[tagText(tag)] = operation;
}

// The pattern must be written just as tagText writes a tag, with parentheses, comma and lower-case
// hex digits, and with a lower-case 'x' for each free digit. 'x' is not a hex digit, so it cannot
// be confused with a real one. An upper-case 'X' would be taken literally and never match.
void DcmAnonymizationProfile::setPatternOperation(const OFString& pattern, Operation operation)
{
    const std::string text(pattern.c_str());
    // The list fixes the search order, and the two maps below hold the details under the same
    // text. All three must be filled together, since operation reads the maps with at(), which
    // throws for a missing key. Adding a pattern again replaces its operation but keeps its first
    // place in the order.
    m_patterns.push_back(text);
    std::vector<std::size_t> positions;
    // Records the wildcard offsets once, so that a lookup need not scan the pattern again.
    // "(50xx,xxxx)" yields 3, 4, 6, 7, 8 and 9; the comma at 5 stays fixed. A pattern without any
    // 'x' yields an empty list and acts as an exact rule with precedence.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'x')
            positions.push_back(i);
    }
    m_patternPositions[text] = positions;
    m_patternOperations[text] = operation;
}

// Creates the inner map on the first rule for a sequence. The key is the pair of sequence and
// attribute, so the same attribute may have a different operation in another sequence.
void DcmAnonymizationProfile::setSequenceOperation(const DcmTagKey& sequence, const DcmTagKey& tag,
                                                   Operation operation)
{
    m_sequenceRules[tagText(sequence)][tagText(tag)] = operation;
}

// Gives the items of a code sequence one common set of rules. They say nothing about the sequence
// attribute itself, whose own operation comes from the top-level rules. A rule set earlier for the
// same sequence and attribute is overwritten.
void DcmAnonymizationProfile::addCodeSequenceRules(const DcmTagKey& sequence)
{
    static const struct {
        DcmTagKey tag;
        Op operation;
    } codeItemRules[] = {
        {DCM_CodeValue, Op::ReplaceWithDummy},
        {DCM_CodingSchemeDesignator, Op::ReplaceWithDummy},
        {DCM_CodingSchemeVersion, Op::ReplaceWithDummy},
        // The meaning of an institution's or a person's code is often the
        // name itself.
        {DCM_CodeMeaning, Op::Remove},
        {DCM_MappingResource, Op::ReplaceWithDummy},
        {DCM_ContextGroupExtensionCreatorUID, Op::ReplaceUid},
        {DCM_ContextIdentifier, Op::ReplaceWithDummy},
        {DCM_ContextUID, Op::ReplaceUid},
        {DCM_MappingResourceUID, Op::ReplaceUid},
        {DCM_LongCodeValue, Op::ReplaceWithDummy},
        {DCM_URNCodeValue, Op::ReplaceWithDummy},
        {DCM_EquivalentCodeSequence, Op::ReplaceWithDummy},
    };
    for (const auto& rule : codeItemRules)
        setSequenceOperation(sequence, rule.tag, rule.operation);
}

// Fills the part that does not depend on the SOP class: exact tags, patterns and sequence items.
void DcmAnonymizationProfile::addBasicRules()
{
    for (const BasicRule& rule : basicAnonymizationRules)
        setOperation(DcmTagKey(rule.group, rule.element), rule.operation);
    setPatternOperation("(60xx,3000)", Op::Remove);
    setPatternOperation("(60xx,4000)", Op::Remove);
    // Covers all elements of the groups 5000 to 50ff, whereas the two patterns before it each
    // cover a single element in the groups 6000 to 60ff. Other 60xx elements, such as (6000,0010),
    // match no pattern and are left to the exact rules.
    setPatternOperation("(50xx,xxxx)", Op::Remove);
    addCodeSequenceRules(DCM_InstitutionCodeSequence);
    addCodeSequenceRules(DCM_OperatorIdentificationSequence);
    addCodeSequenceRules(DCM_PersonIdentificationCodeSequence);
    setSequenceOperation(DCM_ReferencedImageSequence, DCM_ReferencedSOPInstanceUID, Op::ReplaceUid);
    setSequenceOperation(DCM_VerifyingObserverSequence, DCM_ReferencedSOPInstanceUID, Op::ReplaceUid);
    setSequenceOperation(DCM_SourceImageSequence, DCM_ReferencedSOPInstanceUID, Op::ReplaceUid);
    setSequenceOperation(DCM_VerifyingObserverSequence, DCM_VerifyingObserverName, Op::ReplaceWithDummy);
    setSequenceOperation(DCM_VerifyingObserverSequence, DCM_VerifyingObserverIdentificationCodeSequence,
                         Op::ReplaceWithEmpty);
    // Differs on purpose of place from the top level, where the basic table has Remove for
    // VerifyingOrganization: within this sequence sequenceOperation gives ReplaceWithDummy, while
    // operation still gives Remove for the same tag.
    setSequenceOperation(DCM_VerifyingObserverSequence, DCM_VerifyingOrganization, Op::ReplaceWithDummy);
    setSequenceOperation(DCM_VerifyingObserverSequence, DCM_VerificationDateTime, Op::ReplaceWithDummy);
}

// Fills gaps only, so its effect depends on what was added before. For CT Image, SeriesDate
// already has Remove from its column, and a row for that tag would be skipped. A stored Keep also
// counts as a rule and blocks the row.
void DcmAnonymizationProfile::addConfidentialityProfileRows()
{
    std::size_t count = 0;
    const ConfidentialityProfileRow* rows = basicConfidentialityProfileRows(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Checks the exact rules, not the patterns, and sees rows added earlier in this loop. If
        // two rows name the same tag, the first one therefore stays.
        if (!m_rules.count(tagText(rows[i].tag())))
            setOperation(rows[i].tag(), operationForAction(rows[i].action));
    }
}

// Sets all attributes of the table from one column, replacing rules they already have. The column
// is used unchecked as an index and must be the value of a SopClassColumn, 0 to 6.
void DcmAnonymizationProfile::addSopClassRules(int column)
{
    for (const SopClassRule& rule : sopClassAnonymizationRules)
        setOperation(DcmTagKey(rule.group, rule.element), operationOfLetter(rule.letters[column]));
}

// This function and the six after it each apply one column. They all write the same 24 tags, so
// calling two of them does not combine their rules: the later call replaces the earlier one
// completely. After addPetRules, SeriesDate is ReplaceWithDummy; a following addXaRules turns it
// into Remove.
void DcmAnonymizationProfile::addStandardImageRules() { addSopClassRules(int(SopClassColumn::StandardImage)); }
void DcmAnonymizationProfile::addEnhancedCtRules() { addSopClassRules(int(SopClassColumn::EnhancedCt)); }
void DcmAnonymizationProfile::addEnhancedMrPetRules() { addSopClassRules(int(SopClassColumn::EnhancedMrPet)); }
void DcmAnonymizationProfile::addEnhancedUsVolumeRules() { addSopClassRules(int(SopClassColumn::EnhancedUsVolume)); }
void DcmAnonymizationProfile::addPetRules() { addSopClassRules(int(SopClassColumn::Pet)); }
void DcmAnonymizationProfile::addUltrasoundRules() { addSopClassRules(int(SopClassColumn::Ultrasound)); }
void DcmAnonymizationProfile::addXaRules() { addSopClassRules(int(SopClassColumn::Xa)); }

}  // namespace krv
