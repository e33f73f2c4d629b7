/*
 * Builds the table of validators for the supported image classes from static lists of tag and
 * type. Small functions each add one list to a validator, and every class names the functions for
 * its full and its minimal form. registerValidator runs them in order on a fresh Validator, whose
 * addRule ignores tags that already have a rule, and stores the result under the class UID, with a
 * trailing dash for the minimal form. Two further keys hold the general minimal rules, and
 * validatorFor looks a finished validator up.
 */
#include "dicom/ValidatorTable.h"

#include <dcmtk/dcmdata/dcuid.h>

namespace dcm {

namespace {

// The type is the number of a ValidationType: 1 asks for a value, 2 only for presence.
struct RuleSpec {
    Uint16 group;
    Uint16 element;
    int type;
};

// Taking the array by reference lets the compiler deduce its length, so a row can be added without
// updating a count.
template <std::size_t N>
void addAll(Validator& v, const RuleSpec (&rules)[N])
{
    // The result of addRule is ignored on purpose of the ordering: a tag named by an earlier set
    // keeps that set's type.
    for (const RuleSpec& r : rules)
        v.addRule(r.group, r.element, static_cast<ValidationType>(r.type));
}

// Minimal class rules are all Type 1.
template <std::size_t N>
void addAllType1(Validator& v, const RuleSpec (&rules)[N])
{
    // The type column is not read here, so changing it in a minimal list has no effect.
    for (const RuleSpec& r : rules)
        v.addRule(r.group, r.element, ValidationType::DicomType1);
}

// Common to all full validators.
const RuleSpec groupA[] = {
    {0x0010, 0x0010, 2}, {0x0010, 0x0020, 2}, {0x0010, 0x0030, 2}, {0x0010, 0x0040, 2}, {0x0008, 0x0020, 2},
    {0x0008, 0x0030, 2}, {0x0008, 0x0050, 2}, {0x0008, 0x0090, 2}, {0x0020, 0x000D, 1}, {0x0020, 0x0010, 2},
    {0x0008, 0x0060, 1}, {0x0020, 0x000E, 1}, {0x0020, 0x0011, 2}, {0x0008, 0x0016, 1}, {0x0008, 0x0018, 1},
    {0x0008, 0x0070, 2}, {0x0028, 0x0002, 1}, {0x0028, 0x0004, 1}, {0x0028, 0x0010, 1}, {0x0028, 0x0011, 1},
    {0x0028, 0x0100, 1}, {0x0028, 0x0101, 1}, {0x0028, 0x0102, 1}, {0x0028, 0x0103, 1},
};
// Frame of reference.
const RuleSpec groupB[] = {{0x0020, 0x0052, 1}, {0x0020, 0x1040, 2}};
// Image plane.
const RuleSpec groupC[] = {{0x0018, 0x0050, 2}, {0x0028, 0x0030, 1}, {0x0020, 0x0032, 1}, {0x0020, 0x0037, 1}};
// Enhanced multi-frame images.
const RuleSpec groupD[] = {
    {0x0020, 0x0052, 1}, {0x0020, 0x1040, 2}, {0x0008, 0x0070, 1}, {0x0008, 0x1090, 1}, {0x0018, 0x1000, 1},
    {0x0018, 0x1020, 1}, {0x5200, 0x9229, 1}, {0x5200, 0x9230, 1}, {0x0020, 0x0013, 1}, {0x0008, 0x0023, 1},
    {0x0008, 0x0033, 1}, {0x0028, 0x0008, 1}, {0x0020, 0x9221, 1}, {0x0020, 0x9164, 1}, {0x0020, 0x9222, 1},
    {0x0020, 0x9165, 1}, {0x0040, 0x0555, 2},
};
// Minimal image.
const RuleSpec groupE[] = {
    {0x0008, 0x0060, 1}, {0x0020, 0x000D, 1}, {0x0020, 0x000E, 1}, {0x0028, 0x0002, 1},
    {0x0028, 0x0004, 1}, {0x0028, 0x0010, 1}, {0x0028, 0x0011, 1}, {0x0028, 0x0100, 1},
    {0x0028, 0x0101, 1}, {0x0028, 0x0102, 1}, {0x0028, 0x0103, 1},
};
// SOP identification.
const RuleSpec groupF[] = {{0x0008, 0x0016, 1}, {0x0008, 0x0018, 1}};

// Together with groups A, B and C this makes 24 + 2 + 4 + 6 = 36 rules, none of them naming the
// same tag twice.
const RuleSpec ctRules[] = {{0x0020, 0x0013, 2}, {0x0008, 0x0008, 1}, {0x0028, 0x1052, 1},
                            {0x0028, 0x1053, 1}, {0x0018, 0x0060, 2}, {0x0020, 0x0012, 2}};
// Added on top of groups A and D. These hold 24 and 17 rules but share (0008,0070), so the
// enhanced CT validator ends with 24 + 16 + 1 = 41.
const RuleSpec enhancedCtRules[] = {{0x2050, 0x0020, 1}};
const RuleSpec mrRules[] = {{0x0020, 0x0013, 2}, {0x0008, 0x0008, 1}, {0x0018, 0x0020, 1}, {0x0018, 0x0021, 1},
                            {0x0018, 0x0022, 2}, {0x0018, 0x0023, 2}, {0x0018, 0x0081, 2}, {0x0018, 0x0091, 2}};
const RuleSpec petRules[] = {
    {0x0020, 0x0013, 2}, {0x0008, 0x0021, 1}, {0x0008, 0x0031, 1}, {0x0018, 0x1181, 2}, {0x0028, 0x0051, 2}, {0x0054, 0x0081, 1},
    {0x0054, 0x1000, 1}, {0x0054, 0x1001, 1}, {0x0054, 0x1002, 1}, {0x0054, 0x1102, 1}, {0x0054, 0x0016, 2},
    {0x0054, 0x0410, 2}, {0x0054, 0x0414, 2}, {0x0028, 0x1052, 1}, {0x0028, 0x1053, 1}, {0x0054, 0x1300, 1},
    {0x0054, 0x1330, 1}, {0x0008, 0x0022, 2}, {0x0008, 0x0032, 2}, {0x0018, 0x1242, 2},
};
const RuleSpec enhancedPetRules[] = {
    {0x0054, 0x0016, 1}, {0x0018, 0x9729, 1}, {0x0054, 0x0300, 1}, {0x0054, 0x0302, 1}, {0x0018, 0x1078, 1},
    {0x0018, 0x1074, 2}, {0x0018, 0x1075, 1}, {0x0018, 0x1076, 1}, {0x0054, 0x0304, 1}, {0x0018, 0x1134, 1},
    {0x0018, 0x9755, 1}, {0x0018, 0x9004, 1}, {0x0054, 0x1002, 1}, {0x0018, 0x9758, 1}, {0x0018, 0x9759, 1},
    {0x0018, 0x9760, 1}, {0x0018, 0x9761, 1}, {0x0018, 0x9762, 1}, {0x0018, 0x9763, 1}, {0x0018, 0x9764, 1},
    {0x0018, 0x9765, 1}, {0x0018, 0x9766, 1}, {0x0018, 0x9767, 1}, {0x0018, 0x9768, 1},
};
// Serves both the single-frame and the multi-frame ultrasound class. (0008,0008) may be empty
// here, whereas the CT, MR and XA lists demand a value.
const RuleSpec usRules[] = {{0x0020, 0x0013, 2}, {0x0008, 0x0008, 2}};
const RuleSpec enhancedUsRules[] = {
    {0x0020, 0x0013, 2}, {0x0020, 0x9312, 2}, {0x0020, 0x9307, 2}, {0x0020, 0x9309, 2}, {0x0020, 0x0200, 2},
    {0x0018, 0x106A, 2}, {0x0018, 0x1800, 2}, {0x0008, 0x0008, 1}, {0x0020, 0x9311, 1}, {0x0008, 0x002A, 1},
    {0x0018, 0x9073, 1}, {0x0028, 0x0030, 1}, {0x0028, 0x2110, 1}, {0x2050, 0x0020, 1}, {0x0028, 0x1052, 1},
    {0x0028, 0x1053, 1}, {0x0028, 0x0301, 1}, {0x0018, 0x9809, 1}, {0x0018, 0x980D, 1}, {0x0018, 0x980E, 1},
    {0x0018, 0x980F, 1}, {0x0018, 0x5022, 1}, {0x0018, 0x5024, 1}, {0x0018, 0x5026, 1}, {0x0018, 0x5027, 1},
    {0x0018, 0x9801, 1}, {0x0018, 0x5050, 1},
};
const RuleSpec crRules[] = {{0x0020, 0x0013, 2}, {0x0018, 0x0015, 2}, {0x0018, 0x5101, 2}};
const RuleSpec xaRules[] = {{0x0020, 0x0013, 2}, {0x0008, 0x0008, 1}, {0x0028, 0x1040, 1}, {0x0018, 0x1155, 1},
                            {0x0018, 0x0060, 2}, {0x0018, 0x1510, 2}, {0x0018, 0x1511, 2}};

// The Type 1 tags of group C and of ctRules. Group B is not represented, so a missing frame of
// reference does not fail the minimal form; the MR and PET lists below follow the same pattern.
const RuleSpec ctMinimal[] = {{0x0020, 0x0032, 1}, {0x0020, 0x0037, 1}, {0x0008, 0x0008, 1},
                              {0x0028, 0x1052, 1}, {0x0028, 0x1053, 1}, {0x0028, 0x0030, 1}};
// Shared by enhanced CT, MR and PET. Their full sets do not name (0008,0008), so passing the full
// form does not imply passing the minimal one.
const RuleSpec enhancedMinimal[] = {{0x0008, 0x0008, 1}, {0x0028, 0x0008, 1}};
const RuleSpec mrMinimal[] = {{0x0020, 0x0032, 1}, {0x0020, 0x0037, 1}, {0x0008, 0x0008, 1},
                              {0x0018, 0x0020, 1}, {0x0018, 0x0021, 1}, {0x0028, 0x0030, 1}};
const RuleSpec petMinimal[] = {
    {0x0020, 0x0032, 1}, {0x0020, 0x0037, 1}, {0x0008, 0x0021, 1}, {0x0008, 0x0031, 1}, {0x0028, 0x1052, 1},
    {0x0028, 0x1053, 1}, {0x0054, 0x0081, 1}, {0x0054, 0x1000, 1}, {0x0054, 0x1001, 1}, {0x0054, 0x1002, 1},
    {0x0054, 0x1102, 1}, {0x0054, 0x1300, 1}, {0x0054, 0x1330, 1}, {0x0028, 0x0030, 1},
};
const RuleSpec enhancedUsMinimal[] = {{0x0008, 0x0008, 1}, {0x0028, 0x0008, 1}, {0x0028, 0x0030, 1},
                                      {0x0028, 0x1052, 1}, {0x0028, 0x1053, 1}, {0x0020, 0x9311, 1}};

// These wrappers give lists of different lengths one common signature, so that they can stand side
// by side in a ClassSets entry.
void setA(Validator& v) { addAll(v, groupA); }
void setB(Validator& v) { addAll(v, groupB); }
void setC(Validator& v) { addAll(v, groupC); }
void setD(Validator& v) { addAll(v, groupD); }
// Groups E and F together are exactly the 13 Type 1 rules of group A, so the minimal forms built
// on them drop its 11 Type 2 rules.
void setE(Validator& v) { addAll(v, groupE); }
void setF(Validator& v) { addAll(v, groupF); }
void ctClass(Validator& v) { addAll(v, ctRules); }
void mrClass(Validator& v) { addAll(v, mrRules); }
void petClass(Validator& v) { addAll(v, petRules); }
void enhancedCtClass(Validator& v) { addAll(v, enhancedCtRules); }
void enhancedPetClass(Validator& v) { addAll(v, enhancedPetRules); }
void usClass(Validator& v) { addAll(v, usRules); }
void enhancedUsClass(Validator& v) { addAll(v, enhancedUsRules); }
void crClass(Validator& v) { addAll(v, crRules); }
void xaClass(Validator& v) { addAll(v, xaRules); }

void ctMin(Validator& v) { addAllType1(v, ctMinimal); }
void enhancedMin(Validator& v) { addAllType1(v, enhancedMinimal); }
void mrMin(Validator& v) { addAllType1(v, mrMinimal); }
void petMin(Validator& v) { addAllType1(v, petMinimal); }
void enhancedUsMin(Validator& v) { addAllType1(v, enhancedUsMinimal); }

// The lists only refer to arrays that live as long as the object they were initialised in; a copy
// of a ClassSets must not outlive the original.
struct ClassSets {
    const char* uid;
    std::initializer_list<RuleSetFunction> full;
    std::initializer_list<RuleSetFunction> minimal;
};

}  // namespace

// The order of ruleSets decides which type a tag gets when two sets name it, so the more general
// set that should prevail has to come first.
void registerValidator(ValidatorTable& table, const QString& key, bool minimal,
                       std::initializer_list<RuleSetFunction> ruleSets)
{
    auto validator = std::make_shared<Validator>();
    for (RuleSetFunction f : ruleSets)
        f(*validator);
    // The validator is complete before it enters the table. Inserting under a key that is already
    // there replaces the earlier validator.
    table.insert(minimal ? key + QLatin1Char('-') : key, validator);
}

ValidatorTable buildValidatorTable()
{
    // A validator orders its rules by tag, so only which rule a tag gets
    // matters: the first set to name it wins (Manufacturer stays Type 2 from
    // the common group in the enhanced classes).
    const ClassSets classes[] = {
        {UID_CTImageStorage, {setA, setB, setC, ctClass}, {setE, setF, ctMin}},
        {UID_EnhancedCTImageStorage, {setA, setD, enhancedCtClass}, {setE, setF, enhancedMin}},
        {UID_MRImageStorage, {setA, setB, setC, mrClass}, {setE, setF, mrMin}},
        {UID_EnhancedMRImageStorage, {setA, setD}, {setE, setF, enhancedMin}},
        {UID_PositronEmissionTomographyImageStorage, {setA, setB, setC, petClass},
         {setE, setF, petMin}},
        {UID_EnhancedPETImageStorage, {setA, setD, enhancedPetClass}, {setE, setF, enhancedMin}},
        {UID_UltrasoundImageStorage, {setA, usClass}, {setE, setF}},
        {UID_UltrasoundMultiframeImageStorage, {setA, usClass}, {setE, setF}},
        {UID_EnhancedUSVolumeStorage, {setA, enhancedUsClass}, {setE, setF, enhancedUsMin}},
        {UID_ComputedRadiographyImageStorage, {setA, crClass}, {setE, setF}},
        // The minimal XA validator holds the same rules as the full one.
        {UID_XRayAngiographicImageStorage, {setA, xaClass}, {setA, xaClass}},
    };
    ValidatorTable table;
    for (const ClassSets& c : classes)
        registerValidator(table, QLatin1String(c.uid), false, c.full);
    for (const ClassSets& c : classes)
        registerValidator(table, QLatin1String(c.uid), true, c.minimal);
    // Registered as not minimal so that the keys stay without the dash, although the rules are
    // those the minimal forms start from.
    registerValidator(table, QStringLiteral("min"), false, {setE, setF});
    registerValidator(table, QStringLiteral("dcm+tif"), false, {setE, setF});
    return table;
}

// The caller adds the trailing dash itself to get a minimal form. The shared pointer keeps the
// validator alive even after the table is gone.
std::shared_ptr<const Validator> validatorFor(const ValidatorTable& table, const QString& key)
{
    // An unknown key gives an empty pointer, which the caller has to test for before validating.
    return table.value(key);
}

}  // namespace dcm
