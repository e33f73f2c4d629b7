#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>

#include "MarchingCubesFixtures.h"

using namespace mcfixture;

namespace {

void countRun(vtkObject*, unsigned long, void* client, void*)
{
    ++*static_cast<int*>(client);
}

// A filter that counts its executions in `runs`.
vtkSmartPointer<krv::MarchingCubes> countingFilter(int& runs, vtkCallbackCommand* cb)
{
    auto f = vtkSmartPointer<krv::MarchingCubes>::New();
    cb->SetCallback(countRun);
    cb->SetClientData(&runs);
    f->AddObserver(vtkCommand::StartEvent, cb);
    return f;
}

}  // namespace

// Every setter that changes a value makes the next update run again; the
// same value again leaves the output as it is.
TEST(MarchingCubesFilter, ChangedParametersRunThePipelineAgain)
{
    Held one(volume<bool>(3, 3, 3));
    put<bool>(one.get(), 1, 1, 1, true);
    Held two(volume<bool>(4, 3, 3));
    put<bool>(two.get(), 1, 1, 1, true);
    put<bool>(two.get(), 2, 1, 1, true);
    Held values(volume<float>(4, 3, 3));
    put<float>(values.get(), 1, 1, 1, 2.0f);
    put<float>(values.get(), 2, 1, 1, 2.0f);

    int runs = 0;
    vtkNew<vtkCallbackCommand> cb;
    auto f = countingFilter(runs, cb);
    f->setMaskDataset(one.get());
    f->Update();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 8);
    f->Update();
    EXPECT_EQ(runs, 1);

    const std::vector<std::pair<const char*, std::function<void(krv::MarchingCubes&)>>> changes = {
        {"mask", [&](krv::MarchingCubes& m) { m.setMaskDataset(two.get()); }},
        {"values", [&](krv::MarchingCubes& m) { m.setValueDataset(values.get()); }},
        {"range", [](krv::MarchingCubes& m) { m.setValueRange(0.25, 1.75); }},
        {"relaxation steps", [](krv::MarchingCubes& m) { m.setRelaxationSteps(2); }},
        {"relaxation factor", [](krv::MarchingCubes& m) { m.setRelaxationFactor(0.5); }},
        {"colours", [](krv::MarchingCubes& m) { m.setColorPointClasses(true); }},
        {"threads", [](krv::MarchingCubes& m) { m.setThreadCount(3); }},
        {"normals switch", [](krv::MarchingCubes& m) { m.ComputeNormalsOff(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const int before = runs;
        change(*f);
        f->Update();
        EXPECT_EQ(runs, before + 1);
        change(*f);
        f->Update();
        EXPECT_EQ(runs, before + 1);
    }
    // The last surface is the one a new filter makes with these settings.
    vtkNew<krv::MarchingCubes> fresh;
    for (const auto& change : changes)
        change.second(*fresh);
    fresh->Update();
    EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), fresh->GetOutput()->GetNumberOfPolys());
    EXPECT_EQ(f->GetOutput()->GetNumberOfPoints(), fresh->GetOutput()->GetNumberOfPoints());
    EXPECT_NE(f->GetOutput()->GetNumberOfPolys(), 8);
}

// The filter holds a reference of each dataset it is given: a creator may
// let go of its own while the filter still needs it, and the filter gives
// its references back when a dataset is replaced or the filter ends.
TEST(MarchingCubesFilter, HeldDatasetsOutliveTheirCreatorsReference)
{
    Held kept(volume<bool>(2, 2, 2));
    {
        vtkNew<krv::MarchingCubes> f;
        vorl::ImageDataset* mask = volume<bool>(3, 3, 3);
        put<bool>(mask, 1, 1, 1, true);
        f->setMaskDataset(mask);
        EXPECT_EQ(mask->GetRefCount(), 2);
        mask->UnRegister();  // the creator's reference
        f->Update();
        EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 8);

        vorl::ImageDataset* values = volume<float>(3, 3, 3);
        put<float>(values, 1, 1, 1, 4.0f);
        f->setValueDataset(values);
        values->UnRegister();
        f->setValueRange(1.0, 5.0);
        f->Update();
        EXPECT_EQ(f->GetOutput()->GetNumberOfPolys(), 8);

        f->setMaskDataset(kept.get());
        f->setMaskDataset(kept.get());
        EXPECT_EQ(kept->GetRefCount(), 2);
        f->setValueDataset(kept.get());
        EXPECT_EQ(kept->GetRefCount(), 3);
        f->Update();
    }
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST(MarchingCubesFilter, PrintSelfShowsItsParameters)
{
    vtkNew<krv::MarchingCubes> f;
    f->setValueRange(0.25, 1.75);
    f->setRelaxationSteps(3);
    f->setRelaxationFactor(0.5);
    f->setThreadCount(2);
    f->setColorPointClasses(true);
    std::ostringstream os;
    f->Print(os);
    const std::string text = os.str();
    for (const char* line : {"Mask Dataset: (none)", "Value Dataset: (none)", "Value Range: (0.25, 1.75)",
                             "Relaxation Steps: 3", "Relaxation Factor: 0.5", "Compute Normals: On",
                             "Compute Gradients: Off", "Color Point Classes: On", "Thread Count: 2",
                             "Locator: (none)"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}
