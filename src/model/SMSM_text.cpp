/*
 * Saves a mass-spring model as a sequence of named text sections and rebuilds it from the same
 * format. Writing emits the model's own values first and then one section per mass, spring, face
 * and sensor, each element writing its own content. Reading dispatches on the section name,
 * appends elements to the model's lists, and links them only once the stream is used up. The
 * dimensionality must be known before any element is constructed, so the model section has to
 * precede the element sections. A static entry point scans the stream for that number first,
 * creates a matching model, then rewinds and does the full read.
 */
#include <istream>
#include <memory>

#include "model/DirectedEdgeSensor.h"
#include "model/IntensitySensor.h"
#include "model/SMSMElementVisit.h"

namespace vorl {

void SMSM::write(std::ostream& out)
{
    // On reading, "File" matches no branch in read(), so the version entry is skipped line by line
    // and has no effect on how the rest is parsed.
    writeClassName(out, "File");
    writeValue(out, "Version", "2.1.0");
    writeClassName(out, "SMSM");
    writeModelSpecificValue(out);
    for (Mass* m : massList) {
        // Masses and springs write themselves, so they need the model's two output flags before
        // write() is called on them. Faces and sensors are given none.
        m->writeSimulationStates = writeSimulationStates;
        m->writeStateSystemBuffer = writeStateSystemBuffer;
        writeClassName(out, "Mass");
        m->write(out);
    }
    for (Spring* s : springList) {
        s->writeSimulationStates = writeSimulationStates;
        s->writeStateSystemBuffer = writeStateSystemBuffer;
        writeClassName(out, "Spring");
        s->write(out);
    }
    for (Face* f : faceList) {
        writeClassName(out, "Face");
        f->write(out);
    }
    for (Sensor* s : sensorList) {
        writeClassName(out, "Sensor");
        s->write(out);
    }
    // Must stay after the loops, which still copy the flags to the elements.
    resetWriteFlags();
}

// Each key here has to match a branch in readModelSpecificValue() exactly; a key without one is
// skipped on reading and its value is lost.
void SMSM::writeModelSpecificValue(std::ostream& out)
{
    writeValue(out, "Dimensionality", dimensionality);
    writeValue(out, "Name", name);
    writeMap(out, "TextAttributes", textAttributes);
    writeValue(out, "SpringForcesActive", SpringForcesActive);
    writeValue(out, "TorsionForcesActive", TorsionForcesActive);
    writeValue(out, "SensorForcesActive", SensorForcesActive);
    writeValue(out, "MassesRotatable", MassesRotatable);
    writeValue(out, "MassesIndependentlyRotatable", MassesIndependentlyRotatable);
    writeValue(out, "TimeStepDuration", TimeStepDuration);
    writeValue(out, "TimeStepDampingFactor", TimeStepDampingFactor);
    writeValue(out, "LastPositionsCount", LastPositionsCount);
    writeValue(out, "BalanceMovementTolerance", BalanceMovementTolerance);
    writeValue(out, "SpringForceFactor", SpringForceFactor);
    writeValue(out, "TorsionForceFactor", TorsionForceFactor);
    writeValue(out, "SensorForceFactor", SensorForceFactor);
    writeValue(out, "DataSliceNumber", DataSliceNumber);
    writeValue(out, "DataTimePoint", DataTimePoint);
    writeValue(out, "QualityOfFitLearnedSamplesCount", QualityOfFitLearnedSamplesCount);
    writeValue(out, "QualityOfFitTorsionForceMinimum", QualityOfFitTorsionForceMinimum);
    writeValue(out, "QualityOfFitTorsionForceMaximum", QualityOfFitTorsionForceMaximum);
    writeValue(out, "QualityOfFitSpringForceMinimum", QualityOfFitSpringForceMinimum);
    writeValue(out, "QualityOfFitSpringForceMaximum", QualityOfFitSpringForceMaximum);
    writeMap(out, "QualityOfFitSensorGroupValueMinimumMap", QualityOfFitSensorGroupValueMinimumMap);
    writeMap(out, "QualityOfFitSensorGroupValueMaximumMap", QualityOfFitSensorGroupValueMaximumMap);
}

// Expects the entry name to be consumed already and the stream to stand at the value. Returns
// false for an unknown key without touching the stream, which leaves the caller to skip the rest
// of the line.
bool SMSM::readModelSpecificValue(std::string key, std::istream& in)
{
    if (key == "Dimensionality") {
        // Vectors of the elements read after it are sized by this value:
        // only the two a model can have are taken.
        const int d = readIntValue(in);
        // Zero means the class accepts either dimensionality. With fixed == 3, a stored 2 is read
        // but ignored, and the old value stays; the key still counts as handled, so true is
        // returned.
        const int fixed = getClassDimensionality();
        if ((d == 2 || d == 3) && (fixed == 0 || d == fixed))
            dimensionality = d;
    } else if (key == "Name") {
        name = readStringValue(in);
    } else if (key == "TextAttributes") {
        textAttributes = readStringStringMap(in);
    } else if (key == "SpringForcesActive") {
        SpringForcesActive = readBoolValue(in);
    } else if (key == "TorsionForcesActive") {
        TorsionForcesActive = readBoolValue(in);
    } else if (key == "SensorForcesActive") {
        SensorForcesActive = readBoolValue(in);
    } else if (key == "MassesRotatable") {
        MassesRotatable = readBoolValue(in);
    } else if (key == "MassesIndependentlyRotatable") {
        MassesIndependentlyRotatable = readBoolValue(in);
    } else if (key == "TimeStepDuration") {
        TimeStepDuration = readDoubleValue(in);
    } else if (key == "TimeStepDampingFactor") {
        TimeStepDampingFactor = readDoubleValue(in);
    } else if (key == "LastPositionsCount") {
        LastPositionsCount = readIntValue(in);
    } else if (key == "BalanceMovementTolerance") {
        BalanceMovementTolerance = readDoubleValue(in);
    } else if (key == "SpringForceFactor") {
        SpringForceFactor = readDoubleValue(in);
    } else if (key == "TorsionForceFactor") {
        TorsionForceFactor = readDoubleValue(in);
    } else if (key == "SensorForceFactor") {
        SensorForceFactor = readDoubleValue(in);
    } else if (key == "DataSliceNumber") {
        DataSliceNumber = readIntValue(in);
    } else if (key == "DataTimePoint") {
        DataTimePoint = readIntValue(in);
    } else if (key == "QualityOfFitLearnedSamplesCount") {
        QualityOfFitLearnedSamplesCount = readIntValue(in);
    } else if (key == "QualityOfFitTorsionForceMinimum") {
        QualityOfFitTorsionForceMinimum = readDoubleValue(in);
    } else if (key == "QualityOfFitTorsionForceMaximum") {
        QualityOfFitTorsionForceMaximum = readDoubleValue(in);
    } else if (key == "QualityOfFitSpringForceMinimum") {
        QualityOfFitSpringForceMinimum = readDoubleValue(in);
    } else if (key == "QualityOfFitSpringForceMaximum") {
        QualityOfFitSpringForceMaximum = readDoubleValue(in);
    } else if (key == "QualityOfFitSensorGroupValueMinimumMap") {
        QualityOfFitSensorGroupValueMinimumMap = readStringDoubleMap(in);
    } else if (key == "QualityOfFitSensorGroupValueMaximumMap") {
        QualityOfFitSensorGroupValueMaximumMap = readStringDoubleMap(in);
    } else {
        return false;
    }
    return true;
}

// Returns a new sensor that the caller must take over, or nullptr for an unknown type, in which
// case read() drops the whole section.
Sensor* SMSM::constructSensorFromType(std::string sensorType)
{
    if (sensorType == "intensity")
        return new IntensitySensor(dimensionality);
    if (sensorType == "edge")
        return new EdgeSensor(dimensionality);
    if (sensorType == "directed edge")
        return new DirectedEdgeSensor(dimensionality);
    return nullptr;
}

void SMSM::read(std::istream& in, bool repair)
{
    // Both calls come before parsing, so a key absent from the stream keeps the value it has after
    // initializeValues().
    finalize();
    initializeValues();
    // Each branch consumes at least one line or ends the stream, so the loop
    // ends on any input.
    while (in.good()) {
        if (!isClass(in)) {
            skipCurrentLine(in);
            continue;
        }
        const std::string section = readClassName(in);
        if (section == "SMSM") {
            // Reading the name moves the stream past it, so skipCurrentLine() only has the
            // remainder of an unknown entry to discard.
            while (isEntry(in))
                if (!readModelSpecificValue(readEntryName(in), in))
                    skipCurrentLine(in);
        } else if (section == "Mass") {
            auto* m = new Mass(dimensionality);
            m->read(in, false);
            massList.push_back(m);
        } else if (section == "Spring") {
            auto* s = new Spring(dimensionality);
            s->read(in, false);
            springList.push_back(s);
        } else if (section == "Face") {
            // When no face is created for this dimensionality, nothing is read here and the loop
            // at the end of the section discards its entries.
            if (Face* f = Face::createFace(dimensionality)) {
                f->read(in, false);
                faceList.push_back(f);
            }
        } else if (section == "Sensor") {
            // The type decides which class to construct, so it is looked up before the sensor
            // exists and can read its own entries.
            const std::string sensorType = previewFollowingEntryStringValue("Type", in);
            if (Sensor* s = constructSensorFromType(sensorType)) {
                s->read(in, false);
                // A repeated Type entry must not rename the kind it created.
                s->type = sensorType;
                sensorList.push_back(s);
            }
        }
        // Entries of a skipped or unknown section go line by line.
        while (isEntry(in))
            skipCurrentLine(in);
    }
    // Runs after the loop because elements may refer to others whose sections come later in the
    // stream.
    buildReferencesFromTempIDLists();
    updateFaceSprings();
    updateDynamicStateSystemBufferIDSet(false);
    if (repair)
        makeValid();
}

// Returns a model the caller owns, or nullptr if the stream is unusable or holds no model section
// with dimensionality 2 or 3.
SMSM* SMSM::readAndCreate(std::istream& in, bool repair)
{
    if (!in.good())
        return nullptr;
    const std::streampos start = in.tellg();
    // tellg() reports failure as -1. Without a start position the second pass could not rewind, so
    // nothing is consumed.
    if (start == std::streampos(-1))
        return nullptr;
    int found = -1;
    while (in.good() && found == -1) {
        if (!isClass(in)) {
            skipCurrentLine(in);
            continue;
        }
        // Entries of other sections need no handling here: the next rounds see lines that are not
        // class names and skip them.
        if (readClassName(in) != "SMSM")
            continue;
        const int d = previewFollowingEntryIntValue("Dimensionality", in);
        // Any other number, such as 4, leaves found at -1, and the search goes on to the next
        // model section.
        if (d == 2 || d == 3)
            found = d;
        while (isEntry(in))
            skipCurrentLine(in);
    }
    // The scan may have hit the end of the stream. A set failbit would make seekg() fail, and
    // read() only loops while the stream is good, so the state is cleared before rewinding.
    in.clear();
    in.seekg(start);
    if (found == -1)
        return nullptr;
    SMSM* model = create(found);
    model->read(in, repair);
    return model;
}

}  // namespace vorl
