#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "core/DatasetCoordinatesIterator.h"
#include "core/VORLBase.h"
#include "core/Vector3D.h"
#include "core/WorldBoundingBox.h"
#include "dataset/DatasetMemory.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dataset/VORLElementType.h"

class vtkImageData;

namespace vorl {

class ArrayDatasetMemory;
class DcmHeader;
class DependentDataset;
class Progress;

// A five-dimensional voxel volume (x, y, z, t, fifth) of one element type in
// a DatasetMemory, placed in world space, with a modality table, an optional
// DICOM record, a cache of its extreme values and the set of dependent
// datasets computed from it. All voxel access runs through the four virtual
// buffer operations, so derived classes can compute voxels on demand.
//
// Element access does not check bounds. A read counts as a write: every
// access passes through the dataset's own element buffers, so one dataset
// is used by one thread at a time.
class Dataset : public VORLBase {
public:
    explicit Dataset(bool withMemory = true);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // --- Virtual core ---------------------------------------------------
    virtual bool hasData() const;
    virtual bool isInputOk() const;
    virtual int getMemoryUsage() const;
    // Tell the dataset which region is about to be read, so that it can
    // calculate or reshape its cache first.
    virtual void announceAccess(const DatasetBoundingBox& box);
    virtual void announceAccessToFullDataset();
    virtual void getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer);
    virtual void getElementByBuffer(const DatasetCoordinates& c, void* buffer);
    virtual void setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer);
    virtual void setElementByBuffer(const DatasetCoordinates& c, const void* buffer);
    virtual void calculate(const DatasetBoundingBox& box);
    virtual void calculateFullDataset(Progress* progress);
    // The count voxels from c along x (c[4] must be 0), every fifth-index
    // element of each, one after the other in buffer as getElementByBuffer
    // gives them (bool: one byte each). The row must lie inside the dataset.
    // One block copy where the dataset reads its memory directly, else one
    // virtual read per element.
    void getRowByBuffer(const DatasetCoordinates& c, int count, void* buffer);

    // --- Typed access ---------------------------------------------------
    template <typename T>
    T getElement(const DatasetCoordinates& c)
    {
        getElementByBuffer(c, elementReadBuffer);
        return DatasetMemory::getBufferValue<T>(elementReadBuffer, elementType);
    }
    template <typename T>
    T getElement(const DatasetCoordinatesIterator& it)
    {
        getElementByBuffer(it, elementBuffer);
        return DatasetMemory::getBufferValue<T>(elementBuffer, elementType);
    }
    template <typename T>
    void setElement(const DatasetCoordinates& c, T value)
    {
        DatasetMemory::setBufferValue<T>(elementBuffer, elementType, value);
        setElementByBuffer(c, elementBuffer);
    }
    template <typename T>
    void setElement(const DatasetCoordinatesIterator& it, T value)
    {
        DatasetMemory::setBufferValue<T>(elementBuffer, elementType, value);
        setElementByBuffer(it, elementBuffer);
    }

    template <typename T>
    void newDataset(const DatasetCoordinates& newSize, const DatasetWorldEmbedding& embedding)
    {
        newDataset(newSize, elementTypeOf<T>, embedding);
    }
    void newDataset(const DatasetCoordinates& newSize, VORLElementType type,
                    const DatasetWorldEmbedding& embedding);
    // Takes ownership of the memory only when it is adopted (not null, start
    // at the origin).
    void newDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding);

    // --- Type and size --------------------------------------------------
    VORLElementType getElementType() const { return elementType; }
    int getElementBitSize() const;
    int getElementByteSize() const;
    bool hasLogicalElementType() const;
    bool hasIntegerElementType() const;
    bool hasFloatingPointElementType() const;
    bool hasNumericalElementType() const;
    // Product of the five extents, in 64 bits.
    std::uint64_t getElementCount() const;
    void* getElementBuffer() { return elementBuffer; }
    DatasetCoordinates getSize() const { return size; }
    const std::string& getClassName() const { return className; }
    bool isCached() const { return isCachedDataset; }
    bool isDependent() const { return isDependentDataset; }
    int getTempId() const { return tempId; }
    void setTempId(int id) { tempId = id; }

    bool is1D() const;
    bool is2D() const;
    bool is3D() const;
    bool is4D() const;
    bool hasSameSize(Dataset* other) const;
    bool hasSameWorldEmbedding(Dataset* other);
    bool isCompatible(Dataset* other);
    bool areCoordinatesInside(const DatasetCoordinates& c) const;
    bool isBoxInside(const DatasetBoundingBox& box) const;
    bool isBoxValid(const DatasetBoundingBox& box) const;
    DatasetBoundingBox fitBoxToInterior(const DatasetBoundingBox& box) const;

    const DatasetWorldEmbedding& getWorldEmbedding() const { return worldEmbedding; }
    void setWorldEmbedding(const DatasetWorldEmbedding& embedding) { worldEmbedding = embedding; }
    const ModalityLUT& getModalityLUT() const { return modalityLut; }
    void setModalityLUT(const ModalityLUT& lut) { modalityLut = lut; }

    // --- Iterators ------------------------------------------------------
    DatasetCoordinatesIterator getStartCoordinatesIterator();
    DatasetCoordinatesIterator getStartCoordinatesIterator(const DatasetBoundingBox& box);
    void incrementCoordinatesIterator(DatasetCoordinatesIterator& it);
    void incrementCoordinatesIterator(const DatasetBoundingBox& box, DatasetCoordinatesIterator& it);

    // --- Depending datasets ---------------------------------------------
    void addDependingDataset(DependentDataset* d);
    void removeDependingDataset(DependentDataset* d);
    bool isDependingDataset(DependentDataset* d) const;
    bool areDependingDatasetsExistant() const;
    const std::set<DependentDataset*>& getDependingDatasets() const { return dependingDatasets; }
    void updateDependingDatasets();
    void resetCacheOfDependingDatasets();
    void changeSourceDatasetOfDependingDatasets(Dataset* newSource);
    void changeSourceDatasetOfGivenDependingDatasets(Dataset* newSource,
                                                     const std::set<DependentDataset*>& given);
    void unregisterDependingDatasets();
    void deleteDependingDatasetRecursively(DependentDataset* d);
    void deleteDependingDatasetsRecursively();
    void clear();

    // --- Minimum and maximum cache --------------------------------------
    bool getMinimumAndMaximumValueCacheStatus() const { return minMaxCacheValid; }
    void setMinimumAndMaximumValueCacheStatus(bool valid) { minMaxCacheValid = valid; }
    void setCachedMinimumAndMaximumValue(double minimum, double maximum);

    DcmHeader* getDicomTags() { return dicomTags; }
    void setDicomTags(DcmHeader* tags);

    // --- Copying, conversion and flips ----------------------------------
    DatasetBoundingBox getVoxelBoundingBox() const;
    DatasetBoundingBox getNonZeroVoxelBoundingBox();

    void copyFrom(Dataset* source);
    void convertFrom(Dataset* source, VORLElementType type);
    template <typename T>
    void convertFrom(Dataset* source)
    {
        convertFrom(source, elementTypeOf<T>);
    }
    void initializeFrom(Dataset* source);
    void initializeWithNewElementTypeFrom(Dataset* source, VORLElementType type);

    void copyPartFrom(Dataset* source, const DatasetBoundingBox& box);
    void convertPartFrom(Dataset* source, VORLElementType type, const DatasetBoundingBox& box);
    template <typename T>
    void convertPartFrom(Dataset* source, const DatasetBoundingBox& box)
    {
        convertPartFrom(source, elementTypeOf<T>, box);
    }
    void copyPlaneFrom(Dataset* source, int z, int t);
    void convertPlaneFrom(Dataset* source, VORLElementType type, int z, int t);
    template <typename T>
    void convertPlaneFrom(Dataset* source, int z, int t)
    {
        convertPlaneFrom(source, elementTypeOf<T>, z, t);
    }
    void copySpaceFrom(Dataset* source, int t);
    void convertSpaceFrom(Dataset* source, VORLElementType type, int t);
    template <typename T>
    void convertSpaceFrom(Dataset* source, int t)
    {
        convertSpaceFrom(source, elementTypeOf<T>, t);
    }
    void copyNonZeroBoxFrom(Dataset* source, const DatasetCoordinates& margin);
    void convertNonZeroBoxFrom(Dataset* source, VORLElementType type,
                               const DatasetCoordinates& margin);
    template <typename T>
    void convertNonZeroBoxFrom(Dataset* source, const DatasetCoordinates& margin)
    {
        convertNonZeroBoxFrom(source, elementTypeOf<T>, margin);
    }

    void copyAndPlaceBlockFrom(Dataset* source, const DatasetCoordinates& position,
                               const DatasetBoundingBox& block);
    void copyAndPlaceDatasetFrom(Dataset* source, const DatasetCoordinates& position);
    void copyAndPlaceFirstSliceFrom(Dataset* source, int z);

    void flipXAxis();
    void flipYAxis();
    void flipZAxis();
    void changeAllElementsValue(double from, double to);
    void setAllElementsValue(double value, Progress* progress);
    void forceMinimumElementValue(double minimum);
    void forceMaximumElementValue(double maximum);
    void normalizeVectorLength();

    // --- Statistics, interpolation, world boxes, VTK --------------------
    double getMinimumValue();
    double getMaximumValue();
    void updateMinimumAndMaximumValue();
    double getMinimumValue(const DatasetBoundingBox& box);
    double getMaximumValue(const DatasetBoundingBox& box);
    double getAverageValue();
    double getAverageValue(const DatasetBoundingBox& box);
    std::int64_t getBoxVoxelCount(const DatasetBoundingBox& box) const;
    std::uint64_t getVoxelCountInValueRange(double minimum, double maximum, bool outside);
    std::uint64_t getVoxelCountInValueRange(const DatasetBoundingBox& box, double minimum,
                                            double maximum, bool outside);

    std::list<Vector3D> getMaximumValueWorldCoordinatesList(int count, double minimumDistance, int t);
    double correlatedElement(const DatasetCoordinates& position, Dataset* kernel,
                             const DatasetCoordinates& centre, double outsideValue);
    double cosSimilarityElement(const DatasetCoordinates& position, Dataset* kernel,
                                const DatasetCoordinates& centre, double outsideValue);
    double vectorSimilarityElement(const DatasetCoordinates& position, Dataset* kernel,
                                   const DatasetCoordinates& centre, double outsideValue);
    Dataset* correlate(Dataset* kernel, const DatasetCoordinates& centre, double outsideValue);
    Dataset* cosSimilarity(Dataset* kernel, const DatasetCoordinates& centre, double outsideValue);
    Dataset* vectorSimilarity(Dataset* kernel, const DatasetCoordinates& centre,
                              double outsideValue);

    double boundsCheckedElement(const DatasetCoordinates& c, double outsideValue);
    double planeInterpolatedElement(double x, double y, int z, int t, double outsideValue, int mode);
    double spaceInterpolatedElement(double x, double y, double z, int t, double outsideValue,
                                    int mode);
    double spaceInterpolatedWorldElement(double x, double y, double z, int t, double outsideValue,
                                         int mode);
    double planeInterpolatedWorldElement(double x, double y, int z, int t, double outsideValue,
                                         int mode);

    WorldBoundingBox getMaximumFitWorldAABB() const;
    WorldBoundingBox getMaximumFitWorldAABBfromVoxelAABB(const DatasetBoundingBox& box) const;
    DatasetBoundingBox getMaximumFitVoxelAABBfromWorldAABB(const WorldBoundingBox& box) const;
    double voxelCountToVolume(std::uint64_t count) const;

    vtkImageData* toImageData(int t, bool useWorldEmbedding);
    void fromImageData(vtkImageData* image, int t);
    // Whether fromImageData makes a dataset of images of this VTK scalar type.
    static bool holdsVtkScalarType(int vtkScalarType);

protected:
    virtual void reset();
    virtual void initializeDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding);
    virtual void initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                                   const DatasetWorldEmbedding& embedding);
    template <typename T>
    void initializeDataset(const DatasetCoordinates& newSize, const DatasetWorldEmbedding& embedding)
    {
        initializeDataset(newSize, elementTypeOf<T>, embedding);
    }
    void resetMetaInformations();

    // True when element reads and writes go straight to the memory, so
    // whole-volume operations may run typed loops over the raw block.
    virtual bool readsMemoryDirectly() const { return true; }
    // The array store when whole-volume loops may use it, else null.
    ArrayDatasetMemory* directArrayMemory();

    // Shared body of the part copies and conversions.
    // One source element into elementBuffer, as is (copy) or cast to this
    // dataset's element type.
    void readSourceElement(Dataset* source, const DatasetCoordinates& p, bool copy);
    void copyOrConvertPart(Dataset* source, VORLElementType type, const DatasetBoundingBox& box,
                           bool copy);
    void copyOrConvertNonZeroBox(Dataset* source, VORLElementType type,
                                 const DatasetCoordinates& margin, bool copy);
    void flipAxis(int axis);
    template <typename F>
    bool rewriteDirectly(F f);
    // Kernel sums of the correlation and similarity functions; false when
    // the kernel window does not fit at the position.
    bool kernelSums(const DatasetCoordinates& position, Dataset* kernel,
                    const DatasetCoordinates& centre, double& s, double& q);
    template <typename F>
    Dataset* mapWithKernel(Dataset* kernel, F element);

    std::string className;
    bool isCachedDataset;
    bool isDependentDataset;
    DatasetWorldEmbedding worldEmbedding;
    ModalityLUT modalityLut;
    int tempId;
    DatasetCoordinates size;
    DatasetMemory* memory;
    VORLElementType elementType;
    unsigned char* elementBuffer;
    unsigned char* elementReadBuffer;
    bool minMaxCacheValid;
    double cachedMinimum;
    double cachedMaximum;
    std::set<DependentDataset*> dependingDatasets;
    DcmHeader* dicomTags;
};

}  // namespace vorl
