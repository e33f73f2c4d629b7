/*
 * Turns a voxel type id into a newly allocated calculator of the matching template class. The
 * extern declarations keep those classes from being instantiated here, so linking depends on one
 * explicit instantiation of each elsewhere. The calculator gets no QObject parent, so the caller
 * has to delete it.
 */
#include <type_traits>

#include "datasetops/TypedDispatch.h"
#include "tools/masking/AdaptiveIntensityCalculatorSpecified.h"

// Built in their own instance files.
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_INT8>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_UINT8>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_INT16>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_UINT16>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_INT32>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_UINT32>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
VORL_ADAPTIVE_INTENSITY_EXTERN(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
VORL_ADAPTIVE_INTENSITY_EXTERN(float)
VORL_ADAPTIVE_INTENSITY_EXTERN(double)

// Bool datasets and unknown types get no calculator: a result of another
// type could not replace the image.
AdaptiveIntensityCalculatorBase* createAdaptiveIntensityCalculator(int typeId, ThreadProgress* progress,
                                                                   std::vector<vorl::WorldCoordinates*>* seedPoints)
{
    return ImageDatasetOps::dispatchVoxelType(
        typeId, static_cast<AdaptiveIntensityCalculatorBase*>(nullptr),
        [&](auto tag) -> AdaptiveIntensityCalculatorBase* {
            using T = typename decltype(tag)::type;
            // Decided at compile time because the lambda is instantiated per voxel type: a
            // run-time test would still instantiate the calculator for bool, which its template
            // excludes.
            if constexpr (std::is_same<T, bool>::value)
                return nullptr;
            else
                return new AdaptiveIntensityCalculatorSpecified<T>(progress, seedPoints);
        });
}
