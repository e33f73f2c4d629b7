#pragma once

#include <QMetaType>

class QSettings;

// Settings of the surface post-processing: triangle-count change, smoothing.
// The mesh size and smoothing tools use this record on its own.
class DecimateSmoothParameters {
public:
    DecimateSmoothParameters() = default;

    // targetTriangles takes no part: the count travels as relativeTarget.
    bool operator==(const DecimateSmoothParameters& o) const
    {
        return decimationOn == o.decimationOn && relativeTarget == o.relativeTarget
            && smoothingOn == o.smoothingOn && smoothingLevel == o.smoothingLevel
            && smoothingFactor == o.smoothingFactor && smoothToSource == o.smoothToSource
            && smoothingIterations == o.smoothingIterations;
    }
    bool operator!=(const DecimateSmoothParameters& o) const { return !(*this == o); }

    void setDecimationOn(bool on) { decimationOn = on; }
    void setSmoothingOn(bool on) { smoothingOn = on; }
    void setRelativeTarget(double target) { relativeTarget = target; }
    // Level on a slider of `sliderMaximum` (1..500) positions: iterations and
    // factor scale so that every slider spans 500 iterations. Returns the
    // scaled maximum.
    int setSmoothingLevel(int sliderMaximum, int level);

    // The four post-processing keys of "meshgeneration/"; absent keys give
    // the default record's values.
    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;

    bool decimationOn = false;
    int targetTriangles = 100000;
    double relativeTarget = 0.25;
    bool smoothingOn = false;
    int smoothingLevel = 10;
    int smoothingIterations = 10;
    double smoothingFactor = 0.001;
    bool smoothToSource = false;
};

// Every setting of the mask-to-mesh conversion, copied by value between the
// generation dialog, the application's defaults, the conversion task and the
// mesh creator. Derived fields (iterations, factors, relativeTarget) are
// filled by whoever sets a level or a target; the record never recomputes.
class MeshCreatorParameters {
public:
    MeshCreatorParameters() = default;

    MeshCreatorParameters copy() const { return *this; }

    // The two triangle estimates take no part, nor does the absolute target.
    // Doubles compare exactly, so a NaN makes records differ.
    bool operator!=(const MeshCreatorParameters& o) const;
    bool operator==(const MeshCreatorParameters& o) const { return !(*this != o); }

    bool getCubify() const { return cubify; }
    void setCubify(bool on) { cubify = on; }
    void setTriangleEstimate(int estimate) { triangleEstimate = estimate; }
    void setTriangleEstimateCubified(int estimate) { triangleEstimateCubified = estimate; }

    // The six keys of the "meshgeneration/" group. Reading clears
    // estimateIsoRange and touches no field without a key.
    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;
    // The application state's names for the same two operations.
    void loadSettings(QSettings& settings) { readSettings(settings); }
    void saveSettings(QSettings& settings) const { writeSettings(settings); }

    bool estimateIsoRange = false;
    int downsamplingFactor = 1;
    bool useIsoValues = true;
    bool isoValueLevel = false;
    bool cubify = false;
    double isoLower = 0.5;
    double isoUpper = 0.5;
    int nonIsoSmoothingLevel = 10;
    int nonIsoSmoothingIterations = 10;
    double nonIsoSmoothingFactor = 0.01;
    bool coarseDecimation = false;
    // -1 or 0 while unknown.
    int triangleEstimate = 0;
    int triangleEstimateCubified = 0;
    DecimateSmoothParameters decimateSmooth;
};

Q_DECLARE_METATYPE(MeshCreatorParameters)
Q_DECLARE_METATYPE(DecimateSmoothParameters)
