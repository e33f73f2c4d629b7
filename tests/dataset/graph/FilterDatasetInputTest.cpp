/*
 * Feeds damaged text sections to ten filter types and checks that each one settles into a state
 * that can be used and saved. Random names and values are joined into a section, read into a
 * filter, connected to a small source, saved, and read again into a second filter for comparison.
 * A separate test pins down how oversized and invalid kernel sizes are corrected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "dataset/CastDataset.h"
#include "dataset/ConstantDataset.h"
#include "dataset/DirectionFilteredVectorLengthDataset.h"
#include "dataset/GradientDataset.h"
#include "dataset/IntervalPlateauDataset.h"
#include "dataset/IntervalThresholdDataset.h"
#include "dataset/LinearTransformationDataset.h"
#include "dataset/ScaleDataset.h"
#include "dataset/SmoothDataset.h"
#include "dataset/VectorLengthDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

namespace {

// Each entry returns a new object that the caller must delete; readAndUse does so through
// unique_ptr. A filter added here is covered by the random test without further changes.
const std::vector<std::function<DependentDataset*()>> factories = {
    [] { return new CastDataset(); },
    [] { return new ConstantDataset(); },
    [] { return new VectorLengthDataset(); },
    [] { return new DirectionFilteredVectorLengthDataset(); },
    [] { return new GradientDataset(); },
    [] { return new IntervalPlateauDataset(); },
    [] { return new IntervalThresholdDataset(); },
    [] { return new LinearTransformationDataset(); },
    [] { return new ScaleDataset(); },
    [] { return new SmoothDataset(); },
};

// The names are shared by the filters, so a section often holds entries that the filter at hand
// does not know. This must stay a true array, since the random test derives its length with
// sizeof.
const char* const names[] = {"ID", "Type", "DynamicallyCached", "SourceDatasetIDList", "ElementType",
                             "ElementValue", "OrientedFiltering", "PositiveOrientedFiltering",
                             "FilterNormalizedDirection", "GradientDimensionality", "GradientDirection",
                             "GradientFilterSize", "VoxelGradient", "MarginValue", "MinimalPlateauValue",
                             "MaximalPlateauValue", "MinimalForegroundThresholdValue",
                             "MaximalForegroundThresholdValue", "ForegroundValue", "BackgroundValue",
                             "SetForeground", "SetBackground", "Factor", "Summand", "MinimalValue",
                             "MaximalValue", "SourceMinimalValue", "SourceMaximalValue",
                             "CalculateSourceMinimalMaximalValues", "KernelXSize", "KernelYSize",
                             "KernelZSize"};
const char* const values[] = {"0", "1", "-1", "2", "15", "3", "5", "99999999999", "-2147483648", "nan",
                              "inf", "-inf", "1e308", "x", "'q'", "6 1 2 3 4 5 6", "-3 1", "2 0 0",
                              "3 1 1 1", "1 2", "", "0.5", "171", "172"};

// Reads a section into a fresh filter, connects a small source and reads
// every element: must neither crash nor touch memory outside its blocks.
// What was read (and corrected) is then saved and read again: the second
// filter equals the first, voxel for voxel, and saves the same text, so a
// damaged section is settled by one load and never drifts on later saves.
void readAndUse(const std::function<DependentDataset*()>& make, const std::string& section, Dataset* source)
{
    // Both filters live in this function and the source belongs to the caller, so they are gone
    // before the source is.
    std::unique_ptr<DependentDataset> f(make());
    std::istringstream in(section);
    in >> *f;
    // The source is connected after reading, so the saved text names this source whatever IDs the
    // section contained.
    f->setSourceDataset(source);
    std::ostringstream saved;
    saved << *f;
    // A failed assertion leaves just this function; the calling loop goes on with its next
    // section.
    ASSERT_FALSE(saved.fail());

    std::unique_ptr<DependentDataset> again(make());
    std::istringstream reread(saved.str());
    reread >> *again;
    again->setSourceDataset(source);
    std::ostringstream savedAgain;
    savedAgain << *again;
    EXPECT_EQ(savedAgain.str(), saved.str());
    ASSERT_EQ(again->hasData(), f->hasData());
    // Without data there are no voxels to compare. The line above has already made sure that both
    // filters agree on this.
    if (!f->hasData())
        return;
    EXPECT_EQ(again->getSize(), f->getSize());
    EXPECT_EQ(again->getElementType(), f->getElementType());
    for (auto it = f->getStartCoordinatesIterator(); it.valid; f->incrementCoordinatesIterator(it)) {
        const double value = f->getElement<double>(it.coordinates);
        const double reread = again->getElement<double>(it.coordinates);
        // NaN never equals itself, so two NaN results are accepted explicitly. Sections can
        // contain "nan" and "inf", which may reach the computed values.
        EXPECT_TRUE(value == reread || (std::isnan(value) && std::isnan(reread))) << it.coordinates;
    }
}

}  // namespace

TEST(FilterDatasetInput, DamagedSectionsAreCorrectedOrIgnored)
{
    // The values run from 0 - 2 = -2 to 3 - 0 = 3, so the filters meet negative, zero and positive
    // input.
    std::unique_ptr<Dataset> source(makeDataset(dc(4, 3, 3, 1, 1), VORL_SHORT,
                                                [](const DatasetCoordinates& c) { return c[0] - c[2]; }));
    source->setTempId(0);  // a saved filter names its source by this
    // The fixed seed makes each run produce the same sections, because the standard defines this
    // generator's sequence. Taking remainders instead of using library distributions keeps that
    // true across standard libraries. Adding or reordering a draw changes the sections that
    // follow.
    std::mt19937 random(12345);
    for (const auto& make : factories) {
        for (int round = 0; round < 40; ++round) {
            std::string section;
            // One to eight lines, drawn independently, so a name can occur twice with conflicting
            // values.
            const int lines = 1 + static_cast<int>(random() % 8);
            for (int l = 0; l < lines; ++l) {
                section += names[random() % (sizeof names / sizeof *names)];
                section += " = ";
                section += values[random() % (sizeof values / sizeof *values)];
                // About a quarter of the lines end in a carriage return and line feed, so both
                // line endings occur within one section.
                section += random() % 4 == 0 ? "\r\n" : "\n";
            }
            // Prints the section with a failure inside readAndUse, which would otherwise not show
            // the input that caused it.
            SCOPED_TRACE(section);
            readAndUse(make, section, source.get());
        }
    }
}

TEST(FilterDatasetInput, HugeKernelFromAFileIsCapped)
{
    SmoothDataset s;
    // Three ways to be wrong: 100000 is readable but too large and gets capped, 99999999999 does
    // not fit a 32-bit int and leaves 1, and -5 is readable but is raised to 1.
    std::istringstream in("KernelXSize = 100000\nKernelYSize = 99999999999\nKernelZSize = -5\n");
    in >> s;
    int x, y, z;
    double m;
    s.getParameters(x, y, z, m);
    EXPECT_EQ(x, SmoothDataset::maximumKernelSize);
    EXPECT_EQ(y, 1);  // unreadable value
    EXPECT_EQ(z, 1);
}
