// The arrow of a 3D distance: proportions from the length, the pieces the
// shaft and tips are made of.
#include <sstream>

#include <gtest/gtest.h>

#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "actors/MeasurementArrowSource.h"

using krv::MeasurementArrowSource;

// Setting the length recomputes tip length, tip radius and shaft radius as 4, 3 and 1 ninetieths
// of it. A tip length set by hand therefore lasts only until the next `SetLength`: the 6 becomes 4
// * 45 / 90 = 2.
TEST(MeasurementArrowSource, LengthSetsProportionsUntilTheNextLength)
{
    auto s = vtkSmartPointer<MeasurementArrowSource>::New();
    EXPECT_DOUBLE_EQ(s->GetTipLength(), 4.0 / 90);
    EXPECT_DOUBLE_EQ(s->GetTipRadius(), 3.0 / 90);
    EXPECT_DOUBLE_EQ(s->GetShaftRadius(), 1.0 / 90);
    s->SetLength(90);
    EXPECT_DOUBLE_EQ(s->GetShaftRadius(), 1);
    EXPECT_DOUBLE_EQ(s->GetTipRadius(), 3);
    EXPECT_DOUBLE_EQ(s->GetTipLength(), 4);
    s->SetTipLength(6);
    EXPECT_DOUBLE_EQ(s->GetTipLength(), 6);
    s->SetLength(45);
    EXPECT_DOUBLE_EQ(s->GetTipLength(), 2);

    // The same length again still marks the source modified; other setters
    // only on a change.
    vtkMTimeType t = s->GetMTime();
    s->SetLength(45);
    EXPECT_GT(s->GetMTime(), t);
    t = s->GetMTime();
    // These three values already hold: 2 follows from the length of 45, while no gap and a visible
    // start tip are the defaults. The modification time must stay put, so the pipeline has no
    // reason to run again.
    s->SetTipLength(2);
    s->SetShaftGap(0);
    s->SetStartTip(true);
    EXPECT_EQ(s->GetMTime(), t);

    std::ostringstream printed;
    auto d = vtkSmartPointer<MeasurementArrowSource>::New();
    d->Print(printed);
    // The line break in the searched text pins the whole value, so a length such as 1.5 would not
    // match.
    EXPECT_NE(printed.str().find("Length: 1\n"), std::string::npos);
    EXPECT_NE(printed.str().find("ShaftRadius: "), std::string::npos);
}

TEST(MeasurementArrowSource, ShaftAndTipsSpanTheLength)
{
    struct Case {
        const char* name;
        bool start, end, high;
        double gap;
        double xmin, xmax;  // extent of the whole arrow along x
        int cells;          // high resolution: cone 11 cells, capped cylinder 12
    };
    // L = 90: tip length 4, radius 3, shaft radius 1.
    const Case cases[] = {
        {"both tips", true, true, true, 0, -45, 45, 11 + 11 + 12},
        {"no tips: one cylinder of full length", false, false, true, 0, -45, 45, 12},
        {"end tip only", false, true, true, 0, -45, 45, 11 + 12},
        {"gap: two shaft halves", true, true, true, 10, -45, 45, 11 + 11 + 12 + 12},
        {"negative gap: first half only", true, true, true, -10, -45, 45, 11 + 11 + 12},
        {"flat: ribbon and triangles", true, true, false, 0, -45, 45, 1 + 1 + 5},
    };
    for (const Case& c : cases) {
        // A fresh source for each case keeps a gap or tip setting from carrying over into the
        // next.
        auto s = vtkSmartPointer<MeasurementArrowSource>::New();
        s->SetLength(90);
        s->SetStartTip(c.start);
        s->SetEndTip(c.end);
        s->SetHighResolution(c.high);
        s->SetShaftGap(c.gap);
        // The output is filled only when the pipeline runs, so bounds and cell counts have to be
        // read after this call.
        s->Update();
        vtkPolyData* out = s->GetOutput();
        double b[6];
        out->GetBounds(b);
        // The arrow is centred on x = 0 and its overall length stays 90 in each case: tips take
        // their room from the shaft, and a gap opens in the middle without pushing the ends
        // outwards.
        EXPECT_NEAR(b[0], c.xmin, 1e-9) << c.name;
        EXPECT_NEAR(b[1], c.xmax, 1e-9) << c.name;
        EXPECT_EQ(out->GetNumberOfCells(), c.cells) << c.name;
        if (c.high) {
            // The widest part decides the upper y bound: the tip radius of 3 if there is at least
            // one tip, otherwise the shaft radius of 1.
            EXPECT_NEAR(b[3], (c.start || c.end) ? 3 : 1, 1e-6) << c.name;
        }
    }
}

// A gap of 20 puts the inner shaft ends at -10 and 10. The overlap extends each half into the gap,
// so an overlap of 2 moves them to -8 and 8 and leaves 16 empty.
TEST(MeasurementArrowSource, GapLeavesTheMiddleEmptyAndOverlapNarrowsIt)
{
    for (double overlap : {0.0, 2.0}) {
        auto s = vtkSmartPointer<MeasurementArrowSource>::New();
        s->SetLength(90);
        s->HighResolutionOn();
        s->StartTipOff();
        s->EndTipOff();
        s->SetShaftGap(20);
        s->SetGapOverlap(overlap);
        s->Update();
        vtkPolyData* out = s->GetOutput();
        // Finds the point nearest the middle on either side. If one half were absent its start
        // value of 1e9 in size would remain and fail the check, and a stray point inside the gap
        // would fail it too.
        double innerLeft = -1e9, innerRight = 1e9;
        for (vtkIdType i = 0; i < out->GetNumberOfPoints(); ++i) {
            const double x = out->GetPoint(i)[0];
            if (x < 0)
                innerLeft = std::max(innerLeft, x);
            else
                innerRight = std::min(innerRight, x);
        }
        EXPECT_NEAR(innerLeft, -10 + overlap, 1e-9);
        EXPECT_NEAR(innerRight, 10 - overlap, 1e-9);
    }
}
