#pragma once

#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FileReadWrite.h"
#include "core/VORLBase.h"
#include "core/Vector.h"
#include "core/WorldBoundingBox.h"

class SoNode;
class SoSeparator;
class vtkPolyData;

namespace vorl {

class DataCollection;
class Dataset;
class TransformationMatrix;
class Face;
class Mass;
class ModelElement;
class PieceWorkers;
class Sensor;
class Spring;

// A deformable mass-spring shape model: it owns ordered lists of masses,
// springs, faces and sensors, hands out identifiers from one space shared by
// all four kinds, is stored as sectioned text and deforms under spring,
// torsion and sensor forces until it comes to rest.
//
// Group filters are sets of group names; the empty set matches every element.
// The four element-kind switches are always in the order masses, springs,
// faces, sensors.
//
// Not copyable: a copy would share, and delete twice, the elements it owns.
class SMSM : public VORLBase, public FileReadWrite {
public:
    using Groups = std::set<std::string>;

    struct DynamicSMSMState {
        int counter = 0;
    };
    // Four counters; the first is the simulation step counter.
    struct DynamicSMSMStateSystem {
        int counters[4] = {0, 0, 0, 0};
    };

    explicit SMSM(int dimensionality = 2);
    SMSM(const SMSM&) = delete;
    SMSM& operator=(const SMSM&) = delete;
    ~SMSM() override;

    // A 3D model for 3, a 2D model for every other value.
    static SMSM* create(int dimensionality);

    // --- Values and lifetime ------------------------------------------
    void clear();
    virtual void initializeValues();
    virtual void initializeValuesFrom(SMSM* source);
    virtual void cloneValuesTo(SMSM* target);
    virtual void resetWriteFlags();
    virtual void finalize();
    int getDimensionality() const { return dimensionality; }

    // --- Identifiers ----------------------------------------------------
    void compressElementIDs();

    // --- Lookup ---------------------------------------------------------
    ModelElement* getElement(int id);
    Mass* getMass(int id);
    Spring* getSpring(int id);
    Face* getFace(int id);
    Sensor* getSensor(int id);
    Spring* getSpring(int massID1, int massID2);
    Mass* getMassAtPosition(Vector position, bool withTolerance);
    Mass* getFirstMass(Groups groups, bool activeOnly);
    Spring* getFirstSpring(Groups groups, bool activeOnly);
    Face* getFirstFace(Groups groups, bool activeOnly);
    Sensor* getFirstSensor(Groups groups, bool activeOnly);
    std::list<Mass*> getMassList(Groups groups);
    std::list<Spring*> getSpringList(Groups groups);
    std::list<Face*> getFaceList(Groups groups);
    std::list<Sensor*> getSensorList(Groups groups);
    std::list<Sensor*> getSensorListByType(std::set<std::string> types, Groups groups);
    int getObjectCount(Groups groups, bool masses, bool springs, bool faces, bool sensors);
    bool isTopologicallyEqualSpringExistant(Spring* spring);
    bool isTopologicallyEqualFaceExistant(Face* face);
    DataCollection* getSensorsDataCollection() { return sensorsDataCollection; }

    // --- Deletion and repair --------------------------------------------
    void deleteElement(int id);
    virtual bool makeValid();

    // --- Selection, groups and text attributes ----------------------------
    void setElementMarking(bool marked, Groups groups, bool masses, bool springs, bool faces,
                           bool sensors);
    void setElementMarkingByBoundingBox(const WorldBoundingBox& box, bool marked, bool masses,
                                        bool springs, bool faces, bool sensors);
    void setElementMarkingByRange(int dimension, double minimum, double maximum, bool marked,
                                  bool masses, bool springs, bool faces, bool sensors);
    void invertElementMarking(Groups groups, bool masses, bool springs, bool faces, bool sensors);
    void markAllDependentElementsOfTheMarkedElements();
    void markAllNeededElementsOfTheMarkedElements();
    std::list<Mass*> getMarkedMassList();
    std::list<Spring*> getMarkedSpringList();
    std::list<Face*> getMarkedFaceList();
    std::list<Sensor*> getMarkedSensorList();
    Mass* getMarkedMassAtPosition(Vector position, bool withTolerance);
    void deleteMarkedElements();

    void setActive(bool active, Groups groups, bool masses, bool springs, bool faces, bool sensors);
    void setOnline(bool online, Groups groups, bool masses, bool sensors);
    void setOuter(Groups groups, bool outer);
    void setPositionFixed(bool fixed, Groups groups, bool masses, bool springs, bool faces,
                          bool sensors);
    void setDirectionFixed(bool fixed, Groups groups, bool masses, bool sensors);
    std::list<Mass*> getActiveInSimulationMassList(Groups groups);
    std::list<Spring*> getActiveInSimulationSpringList(Groups groups);
    std::list<Face*> getActiveInSimulationFaceList(Groups groups);
    std::list<Sensor*> getActiveInSimulationSensorList(Groups groups);
    std::list<Mass*> getBoundaryMassList(Groups groups);
    std::list<Spring*> getBoundarySpringList(Groups groups);

    std::set<std::string> getGroupNames(bool masses, bool springs, bool faces, bool sensors);
    std::set<std::string> invertGroupNames(Groups groups, bool masses, bool springs, bool faces,
                                           bool sensors);
    void setGroupName(std::string name, bool masses, bool springs, bool faces, bool sensors);
    void setElementGroupName(int id, std::string name);
    void setGroupNamePrefix(Groups groups, std::string prefix, bool masses, bool springs,
                            bool faces, bool sensors);
    void changeGroupName(Groups groups, std::string name, bool masses, bool springs, bool faces,
                         bool sensors);
    void changeGroupNameByProbability(Groups groups, std::string name, double probability,
                                      bool masses, bool springs, bool faces, bool sensors);
    void replaceGroupNamePart(Groups groups, std::string part, std::string replacement,
                              bool masses, bool springs, bool faces, bool sensors);
    void setSensorGroupNameByType(std::set<std::string> types, std::string name, Groups groups);
    void setTextAttribute(Groups groups, std::string name, std::string value, bool masses,
                          bool springs, bool faces, bool sensors);
    void deleteTextAttribute(Groups groups, std::string name, bool masses, bool springs,
                             bool faces, bool sensors);

    // --- Construction -----------------------------------------------------
    // Each creating call takes the lowest free identifier unless the wanted
    // one is free and not negative; null when nothing was created.
    Mass* createMass(Vector position, std::string group, int wantedID);
    Spring* createSpring(int massID1, int massID2, std::string group, int wantedID);
    Face* createFace(std::list<int> massIDs, std::string group, int wantedID);
    Sensor* createSensor(Sensor* prototype, int massID, std::string group, int wantedID);
    void createSensors(Sensor* prototype, Groups groups, std::string sensorGroup);
    void createMassesFromPointSet(std::set<Vector> points, std::string group);
    void connectMasses1ToNearestN(Groups groupsFrom, Groups groupsTo, int n,
                                  std::string springGroup);
    void connectMassesFully(Groups groupsA, Groups groupsB, std::string springGroup);
    void connectMassesLocally(Groups groupsA, Groups groupsB, int n, bool boundaryOnly,
                              std::string springGroup);
    void delaunayTriangulate(Groups groups, std::string springGroup);
    void createParallelFaceLayer(Groups groups, double distance, std::string layerGroup,
                                 std::string connectorGroup);
    void decimateMasses(Groups groups, double radius);
    void mergeDoubleMasses(Groups groups, bool withTolerance);
    void keepSprings(Groups groups, double minimumLength, double maximumLength, bool invert);
    void decimateAndRelaxFaces(Groups groups, int targetMassCount, double relaxFactor,
                               int relaxIterations);
    void invertFaces(Groups groups);
    // Copies every element of another model (never this one) into this one.
    void addModel(SMSM* source, bool keepIDs, std::string groupPrefix);
    void addSubModel(SMSM* source, Groups groups, bool keepIDs, std::string groupPrefix);
    // A copy holding the elements of the groups and what they need; owned by
    // the caller.
    SMSM* cloneSubModel(Groups groups);
    // A full copy of values and elements, of this model's class; owned by the
    // caller.
    virtual SMSM* cloneModel();
    // Face decimation towards a mass count belongs to the 2D and 3D models;
    // the base decimates nothing.
    virtual void decimateFaces(Groups groups, int targetMassCount);
    // Smooths the boundary masses of the groups towards their boundary
    // neighbours, keeping their mean distance from the centre.
    void relaxFaces(Groups groups, double factor, int iterations);

    // --- Reference points and closest elements ----------------------------
    WorldBoundingBox getBoundingBox(int state, bool activeOnly);
    Vector getBoundingBoxCenter(int state, bool activeOnly);
    Vector getCenter(int state, bool activeOnly);
    Mass* getClosestMass(Vector point, Groups groups);
    Spring* getClosestSpring(Vector point, Groups groups);
    Face* getClosestFace(Vector point, Groups groups);

    // --- Learning and quality of fit --------------------------------------
    void learnShape(Groups groups);
    void relaxShape(Groups groups);
    void relaxMassNormals(Groups groups);
    void relaxSpringRestLengthsAndRestDirections(Groups groups);
    void scaleSpringRestLengths(double factor, Groups groups);
    void learnQualityOfFit();
    // Between 0 (a scrambled model) and 1 (the learned examples); never NaN.
    double getQualityOfFit(int state, bool recalculate);
    void resetQualityOfFit();
    double getAverageMassDegree(Groups groups);
    double getAverageSpringLength(Groups groups);
    double getAverageSensorValue(Groups groups);
    double getWeightedAverageSensorValue(Groups groups);
    double getAverageSensorForce(Groups groups);
    double getAverageOverallSensorConstant(Groups groups);
    // Indices into qualityOfFitForceInformation.
    enum QualityOfFitForce {
        MeanTorsionForceSum = 0,
        MeanTorsionForceResultant = 1,
        MeanSpringForceSum = 2,
        MeanSpringForceResultant = 3
    };

    // --- Whole-model transforms and landmarks -------------------------------
    // Replaces this model by a copy of the source's values and elements.
    void initializeFrom(SMSM* source);
    void resetShape(int pivotKind);
    void resetPosition(bool skipFixed, int pivotKind);
    void resetScaling(bool skipFixed, int pivotKind);
    void move(Vector offset, bool skipFixed);
    void setPosition(Vector position, bool skipFixed, int pivotKind);
    void scale(Vector factors, bool skipFixed, int pivotKind);
    void scale(double factor, bool skipFixed, int pivotKind);
    void flip(Vector factors, bool skipFixed, int pivotKind);
    void setScaling(double scaling, bool skipFixed, int pivotKind);
    Vector getOverallMotionVector(int state, bool activeOnly);
    double getOverallRelativeScalingFactor(int state, bool activeOnly);
    std::vector<Mass*> getLandmarkMassList(const Groups& groups, bool sorted);
    std::vector<Mass*> getFixedLandmarkMassList(bool fixed, Groups groups);
    WorldBoundingBox getLandmarkBoundingBox(Groups groups, int state);
    void setLandmarkMassesFixed(bool fixed, Groups groups);
    void setLandmarkMassesPositions(const std::vector<Vector>& positions, const Groups& groups);
    // Rotation, translation and one isotropic scale that bring the landmarks
    // closest to the targets, applied to every mass.
    void registerLandmarksAffine(std::vector<Vector> targets, Groups groups);
    void registerLandmarksByBoundingBox(std::vector<Vector> targets, Groups groups);

    // --- Models on image objects -------------------------------------------
    // The 2D and 3D models build on objects of a dataset; the base does
    // nothing. A point belongs to the object when its value is at least the
    // threshold.
    virtual void createGridMassesOnObject(Dataset* dataset, double* steps, double threshold,
                                          bool stepsInWorldUnits, int timePoint,
                                          std::string group);
    virtual void createRandomMassesOnObject(Dataset* dataset, int count, int maximumAttempts,
                                            double threshold, int timePoint, std::string group);
    virtual void createContourAroundObject(Dataset* dataset, double threshold, int timePoint,
                                           std::string group);
    virtual void voxelizeInDataset(Dataset* dataset, double value, bool add, int timePoint,
                                   Groups groups);
    virtual void keepElementsOnObject(Groups groups, Dataset* dataset, double threshold,
                                      bool byCorners, bool byCentres, bool byContourCrossing,
                                      bool invert, int timePoint);
    virtual void splitFaces(Groups groups, double minimumDistance, std::string group);
    virtual void splitFaceSprings(Groups groups, double minimumDistance, std::string group);
    // The share of this model's raster that the other covers, in [0, 1]; 0
    // when this model covers no voxel or the resolution is below 2.
    virtual double getIntersectionRatioWithModel(SMSM* other, int resolution);
    virtual double getIntersectionRatioWithDynamicStateSystemBuffer(int bufferID, int resolution);

    // --- Geometry exchange as poly data and mesh files ------------------------
    // Masses become points (and vertices), springs lines, faces polygons; the
    // caller owns the one reference of the result. Leaves nothing marked.
    virtual vtkPolyData* exportAsVTKPolyData(Groups groups, bool masses, bool springs, bool faces,
                                             std::map<int, int>* massIDToPointIndex);
    // New masses, springs and faces of one group; cells that name a point
    // beyond the points, empty cells and short strips are skipped.
    virtual void importFromVTKPolyData(vtkPolyData* polyData, std::string group);
    // Scene graphs are not supported: these write a message and do nothing.
    virtual SoSeparator* exportAsInventorSceneGraph(Groups groups, bool masses, bool springs,
                                                    bool faces);
    virtual void importFromInventorSceneGraph(SoNode* node, std::string group);
    // The file members return whether the file was written or read.
    bool exportToSTLFile(std::string fileName, Groups groups, bool masses, bool springs,
                         bool faces, bool binary);
    bool exportToVTKPolyDataFile(std::string fileName, Groups groups, bool masses, bool springs,
                                 bool faces, bool binary);
    bool exportToVTKXMLPolyDataFile(std::string fileName, Groups groups, bool masses,
                                    bool springs, bool faces, bool binary);
    // Writes fileName + ".obj" (geometry) and fileName + ".mtl" (material).
    bool exportToWavefrontFile(std::string fileName, Groups groups, bool masses, bool springs,
                               bool faces);
    void exportToInventorFile(std::string fileName, Groups groups, bool masses, bool springs,
                              bool faces);
    bool importFromSTLFile(std::string fileName, std::string group);
    bool importFromVTKPolyDataFile(std::string fileName, std::string group);
    bool importFromVTKXMLPolyDataFile(std::string fileName, std::string group);
    bool importFromWavefrontFile(std::string fileName, std::string group);
    void importFromInventorFile(std::string fileName, std::string group);

    // --- Text format ------------------------------------------------------
    void write(std::ostream& out) override;
    // Replaces the content with the stream's, to its end; with repair,
    // makeValid() at the end. A Dimensionality other than 2 or 3 is ignored.
    void read(std::istream& in, bool repair) override;
    // A model of the class the stream's Dimensionality names; null when the
    // stream has no model section with 2 or 3.
    static SMSM* readAndCreate(std::istream& in, bool repair);

    // --- Simulation -------------------------------------------------------
    void calculateForces(bool record, bool structuralOnly, bool resultants);
    // A step without recording works on packed copies of the model. It reads
    // the masses' positions and values anew on every step; the element lists
    // and the springs' values when the simulation binds (initializeSimulation,
    // the first step) and again after the model's own operations changed
    // them or a list changed its size. Code that changes a spring or the
    // lists directly between two steps calls invalidatePackedSimulation().
    void simulateStep(bool record);
    // count plain steps, ending where count calls of simulateStep(false) end
    // (positions, velocities, last-step states, forces, histories, the step
    // counter). Without sensors and turning, the run keeps the masses' step
    // state in packed arrays and reads and writes the masses once.
    void simulateSteps(int count);
    void invalidatePackedSimulation() { packed.current = false; }
    void initializeSimulation(bool resetVelocity);
    bool isBalanced();
    void deform(bool activeOnly);
    void pertubateMasses(Groups groups, double amplitude);
    void setMovementProjection(Vector projection, Groups groups);
    void resetVelocity();
    void resetMovementHistory();
    void resetCompletely();
    int getSimulationStepCount() const { return dynamicSMSMStateSystem.counters[0]; }

    void setSensorsDataCollection(DataCollection* collection, bool unused, bool deleteOld);
    void resetSensorsDataCollection(bool deleteWhenUnreferred);
    void resetSensorsDataCollectionDatasetCaches();
    void resetSensorCaches(bool individualOnly, Groups groups);

    void saveToDynamicStateSystemBuffer(int id);
    void loadFromDynamicStateSystemBuffer(int id);
    void deleteInDynamicStateSystemBuffer(int id);
    void clearDynamicStateSystemBuffer();
    void pushToTempDynamicStateSystemBuffer();
    void popFromTempDynamicStateSystemBuffer();
    void restoreFromTempDynamicStateSystemBuffer();
    void clearTempDynamicStateSystemBuffer();
    bool isInDynamicStateSystemBufferExistant(int id) const { return bufferIDs.count(id) > 0; }
    std::set<int> getDynamicStateSystemBufferIDSet() const { return bufferIDs; }
    int getUsedDynamicStateSystemBufferCount() const { return static_cast<int>(bufferIDs.size()); }
    virtual bool getCalculatedDynamicStateSystemBufferExistance(int id, bool all);
    virtual void updateDynamicStateSystemBufferIDSet(bool completeOnly);
    int getTempDynamicStateSystemBufferCounter() const { return tempBufferCounter; }

    // --- Members ----------------------------------------------------------
    std::string name;
    std::list<Mass*> massList;
    std::list<Spring*> springList;
    std::list<Face*> faceList;
    std::list<Sensor*> sensorList;

    bool SpringForcesActive;
    bool TorsionForcesActive;
    bool SensorForcesActive;
    bool MassesRotatable;
    bool MassesIndependentlyRotatable;
    double TimeStepDuration;
    double TimeStepDampingFactor;
    int LastPositionsCount;
    double BalanceMovementTolerance;
    double SpringForceFactor;
    double TorsionForceFactor;
    double SensorForceFactor;
    int DataSliceNumber;
    int DataTimePoint;
    int QualityOfFitLearnedSamplesCount;
    double QualityOfFitTorsionForceMinimum;
    double QualityOfFitTorsionForceMaximum;
    double QualityOfFitSpringForceMinimum;
    double QualityOfFitSpringForceMaximum;
    std::map<std::string, double> QualityOfFitSensorGroupValueMinimumMap;
    std::map<std::string, double> QualityOfFitSensorGroupValueMaximumMap;

    DynamicSMSMStateSystem dynamicSMSMStateSystem;
    // Means of the recorded forces, written by the quality-of-fit code.
    double qualityOfFitForceInformation[4] = {0.0, 0.0, 0.0, 0.0};

    bool writeSimulationStates;
    bool writeStateSystemBuffer;

protected:
    // --- Identifiers ----------------------------------------------------
    void initializeIDGeneration();
    int getNextFreeID(int wanted);

    // --- Adding, inserting, deleting --------------------------------------
    void addMass(Mass* mass);
    void addSpring(Spring* spring);
    void addFace(Face* face);
    void addSensor(Sensor* sensor);
    void insertMass(Mass* mass, std::list<Mass*>::iterator position);
    void insertSpring(Spring* spring, std::list<Spring*>::iterator position);
    void insertFace(Face* face, std::list<Face*>::iterator position);
    void insertSensor(Sensor* sensor, std::list<Sensor*>::iterator position);
    void deleteMass(Mass* mass);
    void deleteSpring(Spring* spring);
    void deleteFace(Face* face);
    void deleteSensor(Sensor* sensor);
    std::list<Mass*>::iterator deleteMass(std::list<Mass*>::iterator position);
    std::list<Spring*>::iterator deleteSpring(std::list<Spring*>::iterator position);
    std::list<Face*>::iterator deleteFace(std::list<Face*>::iterator position);
    std::list<Sensor*>::iterator deleteSensor(std::list<Sensor*>::iterator position);

    // --- Construction -----------------------------------------------------
    void connectMassWithNNearestFromList(Mass* mass, const std::list<Mass*>& candidates, int n,
                                         const std::string& springGroup);
    void mergeDoubleMasses(const std::list<Mass*>& masses, bool withTolerance);
    void mergeSecondIntoFirstMass(Mass* kept, Mass* merged);
    // Splits every face of the groups whose masses all lie at least the
    // distance from its centre, around a new mass at the centre, faces that
    // the splits append included; split faces are deleted.
    void splitFacesAtCentres(const Groups& groups, double minimumDistance,
                             const std::function<bool(Face*)>& splittable,
                             const std::function<void(Face*, Mass*)>& split,
                             const std::string& group);
    // The same into a model of the class of the dimensionality.
    SMSM* cloneModelAs(int targetDimensionality);
    // Scales coordinates and normals about the pivot; a flip leaves the
    // normals as the factors make them.
    void scaleAboutPivot(const Vector& factors, bool skipFixed, int pivotKind,
                         bool normalizeNormals);
    // New elements with the next free identifier, appended to the model.
    Mass* appendMass(const Vector& position, const std::string& group);
    Spring* appendSpring(Mass* first, Mass* second, const std::string& group);
    Face* appendFace(std::vector<Mass*> masses, std::vector<Spring*> springs,
                     const std::string& group);
    // The sum of the torsion factors at the mass's end of its springs active
    // in simulation, and how many masses the rotation balance may turn.
    static double torsionFactorSumAt(Mass* mass);
    static double torsionFactorAt(const Spring* spring, const Mass* mass);
    int getRotatableMassCount();
    // The masses a whole-model turn of the rotation balance turns.
    std::vector<Mass*> getGloballyTurnedMasses(bool independently, bool global);
    // 0: centre of the bounding box of all masses, 1: centre of all masses.
    Vector getPivotPoint(int pivotKind, int state);
    double getAverageMarkedMassDistanceToPivotPoint(int pivotKind);

    // The export of both kinds; 2D faces as line cells when asked.
    vtkPolyData* exportPolyData(const Groups& groups, bool masses, bool springs, bool faces,
                                bool facesAsLines, std::map<int, int>* massIDToPointIndex);
    // The import of both kinds: 2D reads lines as faces when asked, 3D moves
    // the points by the matrix (null: as they are).
    void importPolyData(vtkPolyData* polyData, const TransformationMatrix* matrix,
                        const std::string& group, bool linesAreFaces);

    // Marks and deletes the elements of the groups off the object; the
    // callbacks tell whether a point is off and whether a segment crosses the
    // object's contour (null: no crossing test).
    void keepElementsOnObjectWith(
        const Groups& groups, bool byCorners, bool byCentres, bool invert,
        const std::function<bool(const Vector&)>& off,
        const std::function<bool(const Vector&, const Vector&)>& crosses);
    // The raster overlap of two voxelisations (this model value 2, the other
    // value 1) over the common box; the other is this model in a buffered
    // state when other is null.
    double intersectionRatio(SMSM* other, int bufferID, int resolution);

    virtual void buildReferencesFromTempIDLists();
    virtual void updateFaceSprings();

    // --- Text format ------------------------------------------------------
    virtual bool readModelSpecificValue(std::string key, std::istream& in);
    virtual void writeModelSpecificValue(std::ostream& out);
    virtual Sensor* constructSensorFromType(std::string type);
    // The dimensionality the class stands for; 0 for any. A model read into a
    // 2D or 3D class keeps it, so that its faces stay of its own kind.
    virtual int getClassDimensionality() const { return 0; }

    // --- Simulation -------------------------------------------------------
    void applySpringForces(bool record);
    void applyTorsionForces(bool record);
    void applySensorForces();
    void moveMassesByForces();
    void resetMassForces();
    void copyDynamicStateToDynamicState(int from, int to);
    // Turning the masses towards their neighbours belongs to the 2D and 3D
    // models; the base turns nothing.
    virtual void rotateMassesIntoBalance(bool independently, bool keepSpringRestDirections);
    // Quality-of-fit bookkeeping: the recorded forces are emptied here; the
    // summary over them belongs to the learning code.
    void resetQualityOfFitForceInformation();
    virtual void calculateQualityOfFitForceInformation(bool resultants);

    // Visits every element of the chosen kinds in model order.
    template <typename Visit>
    void forEachElement(bool masses, bool springs, bool faces, bool sensors, Visit visit);
    // The same, restricted to the elements of the groups.
    template <typename Visit>
    void forEachElementOfGroups(const Groups& groups, bool masses, bool springs, bool faces,
                                bool sensors, Visit visit);

    // A plain step works on packed copies of the model (PackedSimulation):
    // masses numbered in the order the springs first reach them, their
    // positions and forces as contiguous doubles, the springs as index pairs
    // with their constants and rest directions. Binding reads the masses on
    // every call; the numbering and the springs are kept for a step that
    // follows a step with nothing changed between (see simulateStep), and
    // otherwise checked against the lists and read again, which also copies
    // each spring's current state that differs into its last-step state for a
    // step. False (nothing computed) when a vector does not fit the model's
    // dimensionality or an active spring refers to a mass outside the model:
    // the step then takes the Vector operations.
    bool bindPackedSimulation(bool step);
    // Reads the springs' current states into the packed copy; with lastStep
    // first copies each state that differs into the last-step state.
    bool gatherPackedSprings(bool lastStep);
    // One spring into the packed copy; renumbered: the copy holds nothing yet.
    bool readPackedSpring(std::size_t index, bool lastStep, bool renumbered);
    void numberPackedMasses();
    bool packedMassesMatchList() const;
    // Spring and torsion forces into the packed forces, with the arithmetic
    // of applySpringForces and applyTorsionForces, springs in list order.
    void accumulatePackedForces();
    // The packed forces become the force of every active mass (of one mass).
    void storePackedForces();
    void storePackedForce(Mass* mass);
    // Integration of one active mass and its position history, with the
    // given force (n components; its own when null; the two are equal).
    void moveMassByForce(Mass* mass, const double* force);
    // Spring and torsion forces of a plain calculation over the packed copies;
    // false (forces untouched) where bindPackedSimulation is false.
    bool applyStructuralForcesPacked();
    // The packed step after binding: forces, sensors, integration, history.
    void simulatePackedStep();
    // simulateSteps on the packed arrays; false (nothing changed) where the
    // run must take its steps one by one.
    bool simulatePackedRun(int count);

    int dimensionality;
public:
    // The packed copies of a plain step, kept between steps.
    struct PackedSimulation {
        std::vector<Mass*> masses;  // by packed index
        std::vector<double> positions, forces;  // n per mass
        std::vector<double> torsionConstants;
        std::vector<char> massActive, angleForce;
        std::vector<Spring*> springs;      // list order
        std::vector<Mass*> ends;           // mass1, mass2 per spring
        std::vector<int> endIndices;       // packed indices of the ends
        std::vector<double> springValues;  // rest length, expansion, factor 1, factor 2
        // The spring-force values again, one array each, for the spring pass
        // without torsion: rest length, the divisor of the extension (the
        // rest length when relative, else 1, which divides exactly), the
        // expansion constant.
        std::vector<double> restLengths, extensionDivisors, expansionConstants;
        // Without torsion and sensors a step computes each spring's force
        // (n per spring) and whether it acts, then each mass sums the forces
        // of its springs in spring order: incidentStart[k] to
        // incidentStart[k + 1] index incident, which holds 2 * spring + end
        // (0 first, 1 second) in ascending order.
        std::vector<double> springForces;
        std::vector<char> springActs;
        std::vector<int> incidentStart, incident;
        std::vector<double> directions;    // rest direction at mass 1, at mass 2
        std::vector<char> springActive, springsActiveSelf, relative;
        // The step state of a run of steps (simulateSteps), n per mass: the
        // velocities, the positions and velocities before the run's last step,
        // the movement projections, the positions after each of the run's last
        // steps that the histories keep; one per mass: weights, whether the mass
        // moves (active and not fixed).
        std::vector<double> velocities, lastPositions, lastVelocities, projections, history;
        std::vector<double> weights;
        std::vector<char> moving;
        bool foreignEnds = false;  // an end outside the model
        // From this many masses on (0: never) the passes over the masses run
        // in pieces on several threads. Below it one thread is as quick: a
        // helper that a busy machine holds back mid-chunk costs more than a
        // pass of ten thousand masses.
        std::size_t parallelFrom = 32768;
        std::shared_ptr<PieceWorkers> workers;  // made at the first parallel pass
        // A step numbered the masses and read the springs, and nothing
        // changed them since.
        bool current = false;
    };

protected:
    PackedSimulation packed;
    std::map<int, DynamicSMSMStateSystem> dynamicSMSMStateSystemBuffer;
    std::set<int> bufferIDs;
    int tempBufferCounter;
    DataCollection* sensorsDataCollection;
    std::set<int> usedIDs;
    int nextIDCandidate;
};

}  // namespace vorl
