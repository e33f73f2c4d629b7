/*
 * Builds a triangle surface from a voxel mask as a VTK source without input ports. Setters store
 * the datasets and options and mark the filter modified, which is what makes the pipeline run it
 * again. A run picks the kernel for the two voxel types, lets it fill points, triangles and three
 * lists of point ids, and then moves the points from voxel index space to world space. Relaxation
 * and colouring come last and read those id lists, so relaxation works on world coordinates. The
 * locator is kept between runs, while the point container is lent to the kernel for one run.
 */
#include "vtk/MarchingCubes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIncrementalPointLocator.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkMergePoints.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkUnsignedCharArray.h>

#include "core/ParallelFor.h"
#include "core/TransformationMatrix.h"
#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"

namespace krv {

vtkStandardNewMacro(MarchingCubes);

MarchingCubes::MarchingCubes()
    : CrossingPointIds(vtkSmartPointer<vtkIdList>::New()),
      NonCrossingPointIds(vtkSmartPointer<vtkIdList>::New()),
      BorderPointIds(vtkSmartPointer<vtkIdList>::New())
{
    // The datasets come through setters, so the pipeline cannot see them change; Modified() in the
    // setters stands in for that.
    SetNumberOfInputPorts(0);
}

MarchingCubes::~MarchingCubes()
{
    // The filter owns one reference, taken when RequestData created the locator.
    if (Locator != nullptr) {
        Locator->UnRegister(this);
        Locator = nullptr;
    }
}

void MarchingCubes::setMaskDataset(vorl::ImageDataset* mask)
{
    // Setting the same dataset again leaves the modification time alone and causes no new run.
    if (mask == maskDataset.get())
        return;
    maskDataset = vorl::ImageDatasetPtr::share(mask);
    Modified();
}

void MarchingCubes::setValueDataset(vorl::ImageDataset* values)
{
    if (values == valueDataset.get())
        return;
    valueDataset = vorl::ImageDatasetPtr::share(values);
    Modified();
}

void MarchingCubes::setValueRange(const std::pair<double, double>& range)
{
    if (valueRange[0] == range.first && valueRange[1] == range.second)
        return;
    valueRange[0] = range.first;
    valueRange[1] = range.second;
    Modified();
}

void MarchingCubes::setRelaxationSteps(int steps)
{
    // Clamped before the comparison: -3 on a stored 0 is no change.
    steps = steps < 0 ? 0 : steps;
    if (steps == relaxationSteps)
        return;
    relaxationSteps = steps;
    Modified();
}

void MarchingCubes::setRelaxationFactor(double factor)
{
    // Clamping comes before the comparison here too, so 1.7 on a stored 1.0 does not mark the
    // filter modified. The negated test below catches NaN because every comparison with NaN is
    // false.
    if (factor >= 1.0)
        factor = 1.0;
    else if (!(factor > 0.0))
        factor = 0.0;  // NaN included
    if (factor == relaxationFactor)
        return;
    relaxationFactor = factor;
    Modified();
}

void MarchingCubes::setThreadCount(int threads)
{
    threads = threads < 0 ? 0 : threads;
    if (threads == threadCount)
        return;
    threadCount = threads;
    Modified();
}

void MarchingCubes::setColorPointClasses(bool on)
{
    if (on == ColorPointClasses)
        return;
    ColorPointClasses = on;
    Modified();
}

void MarchingCubes::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    // Returns the stream so that the line end can be chained. It prints the address, not the
    // contents.
    const auto dataset = [&os](const vorl::ImageDataset* d) -> ostream& {
        if (d == nullptr)
            return os << "(none)";
        return os << d;
    };
    os << indent << "Mask Dataset: ";
    dataset(maskDataset.get()) << "\n";
    os << indent << "Value Dataset: ";
    dataset(valueDataset.get()) << "\n";
    os << indent << "Value Range: (" << valueRange[0] << ", " << valueRange[1] << ")\n";
    os << indent << "Relaxation Steps: " << relaxationSteps << "\n";
    os << indent << "Relaxation Factor: " << relaxationFactor << "\n";
    os << indent << "Compute Normals: " << (ComputeNormals ? "On" : "Off") << "\n";
    os << indent << "Compute Gradients: " << (ComputeGradients ? "On" : "Off") << "\n";
    os << indent << "Compute Scalar Values: " << (ComputeScalarValues ? "On" : "Off") << "\n";
    os << indent << "Color Point Classes: " << (ColorPointClasses ? "On" : "Off") << "\n";
    os << indent << "Thread Count: " << threadCount << "\n";
    os << indent << "Slab Count: " << slabCount << "\n";
    os << indent << "Locator: ";
    if (Locator != nullptr)
        os << Locator << "\n";
    else
        os << "(none)\n";
}

vtkIncrementalPointLocator* MarchingCubes::GetLocator()
{
    return Locator;
}

// The later of the filter's own time and the locator's, so a change to the locator also counts as
// a change of the filter.
vtkMTimeType MarchingCubes::GetMTime()
{
    vtkMTimeType t = Superclass::GetMTime();
    if (Locator != nullptr) {
        const vtkMTimeType l = Locator->GetMTime();
        if (l > t)
            t = l;
    }
    return t;
}

double MarchingCubes::edgeInterpolation(double a, double b) const
{
    return edgeInterpolation(a, b, valueRange[0], valueRange[1]);
}

// Picks a value v between or at the bounds, then returns its position on the edge. It expects a <=
// b. For a mask edge from 0 to 1 with the range 0.5..1.5 only the lower bound is crossed, so v =
// 0.5 and the vertex lies half-way.
double MarchingCubes::edgeInterpolation(double a, double b, double lower, double upper)
{
    // Equal ends would divide by zero below. Inside the range the result grows from 0 at the lower
    // bound to 1 at the upper: 0.75 in 0.5..1.5 gives 0.25. Outside it flips: 2 gives r = 1.5 and
    // returns 0, while 0 gives r = -0.5 and returns 1, the same ends as for a range of zero width.
    if (a == b) {
        if (lower == upper)
            return a == lower ? 0.5 : (a > lower ? 0.0 : 1.0);
        double r = 1.0 - (a - upper) / (lower - upper);
        if (r > 1.0)
            r = 0.0;
        if (r < 0.0)
            r = 1.0;
        return r;
    }
    double v;
    if (a <= lower && b >= upper) {
        // Spans the whole range: between both bounds, weighted by how far
        // each end overshoots.
        const double alpha = b - upper, beta = lower - a;
        // With a = 0, b = 3 and the range 0.5..1.5, alpha is 1.5 and beta 0.5, so v = 1.25 and t
        // is about 0.417. The sum is zero when the ends sit exactly on the bounds; the middle is
        // taken then.
        const double sum = alpha + beta;
        v = sum == 0.0 ? (lower + upper) * 0.5 : (alpha * upper + beta * lower) / sum;
    } else if (a <= lower && b >= lower) {
        v = lower;
    } else if (a <= upper && b >= upper) {
        v = upper;
    } else if (lower > b) {
        // Both ends lie below the range, so t exceeds 1 and is cut to 1: the vertex goes to b, the
        // end nearer the range.
        v = lower;
    } else if (a > upper) {
        // Both ends lie above the range; t turns negative and is cut to 0, which is the end a.
        v = upper;
    } else {
        // Both ends lie strictly inside. The result equals alpha / (alpha + beta): for 0.7 and 1.1
        // in 0.5..1.5 that is 0.2 / 0.6, a third of the way.
        const double alpha = a - lower, beta = upper - b;
        const double sum = alpha + beta;
        v = sum == 0.0 ? (lower + upper) * 0.5 : (alpha * upper + beta * lower) / sum;
    }
    // The ends differ here, so the divisor is not zero. The negated test also sends NaN to 1.
    const double t = (v - a) / (b - a);
    if (!(t < 1.0))
        return 1.0;
    if (t <= 0.0)
        return 0.0;
    return t;
}

void MarchingCubes::dispatchKernel(vtkIncrementalPointLocator* locator, void* reserved,
                                   vtkDataArray* gradients, vtkDataArray* normals, vtkCellArray* cells)
{
    if (valueDataset.get() == nullptr || maskDataset.get() == nullptr)
        return;
    // Turns the two runtime type ids into template arguments, value type first and mask type
    // second, as the kernel expects them.
    ImageDatasetOps::visitVoxelTypePair(
        static_cast<int>(valueDataset.get()->type_id()), static_cast<int>(maskDataset.get()->type_id()),
        [&](auto value, auto mask) {
            using V = typename decltype(value)::type;
            using M = typename decltype(mask)::type;
            marchingCubesKernel<V, M>(*this, locator, reserved, gradients, normals, cells);
        });
}

namespace {

// Size hint for points and cells: the voxel count to the power 0.75, in
// whole multiples of 1024, at least 1024.
vtkIdType pointEstimate(const std::size_t* d)
{
    // Multiplied in 64 bits, as large volumes exceed 32. A volume of 100 x 100 x 100 gives 31622,
    // rounded down to 30720; one of 10 x 10 x 10 gives 177, raised to 1024.
    const std::uint64_t n = static_cast<std::uint64_t>(d[0]) * d[1] * d[2];
    const double e = std::pow(static_cast<double>(n), 0.75);
    constexpr double cap = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // Capped before the cast, because converting a double outside the integer's range is
    // undefined.
    std::int32_t b = e >= cap ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(e);
    b = (b / 1024) * 1024;
    return b < 1024 ? 1024 : b;
}

}  // namespace

int MarchingCubes::RequestData(vtkInformation*, vtkInformationVector**, vtkInformationVector* outputVector)
{
    UpdateProgress(0.0);
    vtkInformation* outInfo = outputVector != nullptr ? outputVector->GetInformationObject(0) : nullptr;
    vtkPolyData* output =
        outInfo != nullptr ? vtkPolyData::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT())) : nullptr;
    vorl::ImageDataset* const mask = maskDataset.get();
    // Without a mask the run still reports success and adds nothing to the output.
    if (output == nullptr || mask == nullptr)
        return 1;
    // The mask takes the place of missing values for this and later runs;
    // not a change by the user, so the filter is not marked modified.
    if (valueDataset.get() == nullptr) {
        valueDataset = vorl::ImageDatasetPtr::share(mask);
        // Replaces any range set before: these bounds put the crossing half-way between mask
        // values 0 and 1.
        valueRange[0] = 0.5;
        valueRange[1] = 1.5;
    }
    const std::size_t* d = mask->dimensions();
    // The margin adds a layer at each end: 10 layers become 12 planes, from -1 to 10, with 11
    // slabs between them.
    slabCount = static_cast<int>(d[2] + 1);
    const vtkIdType estimate = pointEstimate(d);

    vtkNew<vtkPoints> newPoints;
    newPoints->Allocate(estimate, estimate / 2);
    if (Locator == nullptr)
        Locator = vtkMergePoints::New();
    // In voxel index space and including the margin, because the locator's bounds must enclose
    // every point inserted during the walk.
    const double bounds[6] = {-1.0, static_cast<double>(d[0]), -1.0, static_cast<double>(d[1]),
                              -1.0, static_cast<double>(d[2])};
    Locator->InitPointInsertion(newPoints, bounds, estimate);
    vtkNew<vtkCellArray> newPolys;
    // Four entries per triangle: its point count and three ids.
    newPolys->Allocate(4 * estimate, 1000);

    // A bare pointer, set back to null after the run and in the handler below, before newPoints
    // can go away.
    runPoints = newPoints;
    try {
        dispatchKernel(Locator, nullptr, nullptr, nullptr, newPolys);
    } catch (const std::bad_alloc&) {
        // A surface too large for memory: no output rather than an exception
        // through the pipeline.
        runPoints = nullptr;
        // Clears the output, and the 0 returned below tells the pipeline that the run failed.
        output->Initialize();
        vtkErrorMacro(<< "Not enough memory for the surface.");
        return 0;
    }
    runPoints = nullptr;

    // Summed in 64 bits: a huge step count must not overflow the sum.
    const std::int64_t units = std::int64_t(slabCount) + relaxationSteps + 1;
    // The walk counts one unit per slab, each relaxation step one, and the rest one: 11 slabs and
    // 4 steps put the progress at 11/16 here.
    UpdateProgress(static_cast<double>(slabCount) / static_cast<double>(units));

    // Voxel index space to world, (x, y, z, 1) through the mask's matrix.
    const vorl::TransformationMatrix m(mask->worldEmbedding.getVoxel2WorldMatrix());
    // The fourth matrix row is not read, so the mapping is taken to be affine.
    double r[3][4];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            r[i][j] = m(i, j);
    const vtkIdType pointCount = newPoints->GetNumberOfPoints();
    if (auto* f = vtkFloatArray::FastDownCast(newPoints->GetData())) {
        float* const first = f->GetPointer(0);
        // Large outputs are moved on several threads, each point alike.
        const vtkIdType perThread = 1 << 20;
        const unsigned threads = threadCount > 0 ? static_cast<unsigned>(threadCount) : vorl::hardwareThreads();
        // At most one piece per started 2^20 points: 3,000,000 points on 8 threads make 3 pieces.
        const vtkIdType parts = std::min<vtkIdType>(threads, 1 + pointCount / perThread);
        vorl::parallelPieces(static_cast<std::size_t>(parts), threads, [&](std::size_t part) {
            // A piece ends where the next begins, so each point is moved exactly once; 3,000,000
            // points split at 1,000,000 and 2,000,000.
            const vtkIdType begin = pointCount * vtkIdType(part) / parts, end = pointCount * vtkIdType(part + 1) / parts;
            float* p = first + 3 * begin;
            for (vtkIdType id = begin; id < end; ++id, p += 3) {
                // Copied first, since the loop overwrites p while every new coordinate still needs
                // all three old ones.
                const double x = p[0], y = p[1], z = p[2];
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<float>(0.0 + r[i][0] * x + r[i][1] * y + r[i][2] * z + r[i][3] * 1.0);
            }
        });
    } else {
        // Points not stored as floats take the slower way through the generic accessors, with the
        // same formula.
        for (vtkIdType id = 0; id < pointCount; ++id) {
            double p[3];
            newPoints->GetPoint(id, p);
            double w[3];
            for (int i = 0; i < 3; ++i)
                w[i] = 0.0 + r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + r[i][3] * 1.0;
            newPoints->SetPoint(id, w);
        }
    }
    // Writing through the raw pointer does not notify VTK; without this, bounds cached earlier
    // could still be used.
    newPoints->Modified();

    output->SetPoints(newPoints);
    output->SetPolys(newPolys);
    // No point-to-cell links: building them costs more than the walk (one
    // allocation per point), the relaxation lists the cells it needs itself,
    // and VTK builds them on first demand (GetPointCells with an id list,
    // GetCellNeighbors) for whoever needs them later.

    if (NonCrossingPointIds->GetNumberOfIds() > 0)
        relaxNonCrossingPoints(output, NonCrossingPointIds);

    if (ColorPointClasses) {
        vtkNew<vtkUnsignedCharArray> colors;
        colors->SetName("Colors");
        colors->SetNumberOfComponents(3);
        // Writes at the point's id and grows the array as needed. Since the three lists together
        // hold every point once, no colour stays unset, whatever the order of the ids.
        auto paint = [&colors](vtkIdList* ids, double r, double g, double b) {
            for (vtkIdType i = 0; i < ids->GetNumberOfIds(); ++i)
                colors->InsertTuple3(ids->GetId(i), r, g, b);
        };
        paint(CrossingPointIds, 0, 255, 0);
        paint(NonCrossingPointIds, 255, 0, 0);
        paint(BorderPointIds, 0, 0, 255);
        output->GetPointData()->SetScalars(colors);
    }

    // Gives back the memory that the size estimates reserved beyond need.
    output->Squeeze();
    // Drops the search data of this run but keeps the locator object for the next.
    Locator->Initialize();
    UpdateProgress(1.0);
    return 1;
}

}  // namespace krv
