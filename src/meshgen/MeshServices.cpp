/*
 * Fills the two mesh entries of the shared resource services with lambdas that capture nothing.
 * Each call builds its own creator or conversion on the stack, so calls share no state here. Both
 * answer failure with null; running out of memory is also told through outOfMemory, which is only
 * ever set to true, so the caller must clear it beforehand.
 */
#include "meshgen/MeshServices.h"

#include <vtkPolyData.h>

#include <iostream>
#include <new>

#include "dataset/ImageDataset.h"
#include "meshgen/MeshCreator.h"
#include "meshgen/MeshToMaskConversion.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"

namespace krv {

void installMeshServices()
{
    ResourceServices& s = resourceServices();
    s.createMesh = [](const MeshCreatorParameters* parameters, vorl::ImageDataset* dataset, vorl::ImageDataset* mask,
                      ThreadProgress* progress, bool* outOfMemory) -> vtkSmartPointer<vtkPolyData> {
        // The dataset steps may throw; the task thread must not end on it.
        try {
            MeshCreator creator;
            if (parameters != nullptr)
                creator.setParameters(*parameters);
            creator.setImage(dataset);
            creator.setMask(mask);
            creator.setProgress(progress);
            creator.run();
            // The smart pointer to return is made before creator is destroyed, so the mesh keeps a
            // reference of its own and outlives it.
            return creator.polyData();
        } catch (const std::bad_alloc&) {
            std::cerr << "Error: MeshCreator::run : Out of memory. \n";
            if (outOfMemory != nullptr)
                *outOfMemory = true;
        } catch (...) {
            std::cerr << "Error: MeshCreator::run : Unknown exception occurred. \n";
        }
        return nullptr;
    };
    s.meshToMask = [](vorl::ImageDataset* reference, vtkPolyData* polyData, int label, bool, vorl::Progress* progress,
                      bool* outOfMemory) -> vorl::ImageDataset* {
        try {
            MeshToMaskConversion conversion(static_cast<std::uint8_t>(label), reference, polyData);
            vorl::ImageDataset* result = conversion.run(progress);
            // Null with an empty text means that the reference or the mesh was missing; that case
            // is passed on without a message.
            if (result == nullptr && !conversion.failureText().empty())
                std::cerr << "MeshToMaskConversion: " << conversion.failureText() << "\n";
            return result;
        } catch (const std::bad_alloc&) {
            std::cerr << "Error: MeshToMaskConversion::run : Out of memory. \n";
            if (outOfMemory != nullptr)
                *outOfMemory = true;
        }
        return nullptr;
    };
}

}  // namespace krv
