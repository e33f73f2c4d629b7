#pragma once

#include <tuple>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkWindowToImageFilter.h>

#include <gtest/gtest.h>

#include "views/RenderWindow.h"

namespace viewstest {

using krv::RenderWindow;


// Two viewport regions: the top one a sphere (a prop whose drawn state its
// modification times tell), the bottom one a text (a kind they do not tell).
struct KeptRegions {
    QVTKOpenGLNativeWidget widget;
    vtkSmartPointer<RenderWindow> window = vtkSmartPointer<RenderWindow>::Take(RenderWindow::New());
    vtkNew<vtkRenderer> top, bottom;
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    vtkNew<vtkActor> actor;
    vtkNew<vtkTextActor> text;
    vtkNew<vtkCallbackCommand> countTop, countBottom;
    int topDraws = 0, bottomDraws = 0;

    explicit KeptRegions(int width = 160, int height = 120)
    {
        widget.setRenderWindow(window.Get());
        top->SetViewport(0, 0.5, 1, 1);
        bottom->SetViewport(0, 0, 1, 0.5);
        bottom->SetBackground(0, 0, 1);
        sphere->SetRadius(0.3);
        mapper->SetInputConnection(sphere->GetOutputPort());
        actor->SetMapper(mapper);
        top->AddActor(actor);
        top->ResetCamera();
        text->SetInput("text");
        bottom->AddActor2D(text);
        window->AddRenderer(top);
        window->AddRenderer(bottom);
        for (auto [command, count, renderer] : {std::tuple(countTop.Get(), &topDraws, top.Get()),
                                                std::tuple(countBottom.Get(), &bottomDraws, bottom.Get())}) {
            command->SetClientData(count);
            command->SetCallback([](vtkObject*, unsigned long, void* n, void*) { ++*static_cast<int*>(n); });
            renderer->AddObserver(vtkCommand::StartEvent, command);
        }
        widget.resize(width, height);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        QCoreApplication::processEvents();
    }
    // A frame as the window draws it, read back from its buffer.
    QImage frame()
    {
        window->RenderImmediately();
        return readBack(window);
    }
    // The window's buffer as the last frame left it.
    static QImage readBack(RenderWindow* window)
    {
        vtkNew<vtkWindowToImageFilter> filter;
        filter->SetInput(window);
        filter->SetInputBufferTypeToRGB();
        filter->ReadFrontBufferOff();
        filter->ShouldRerenderOff();
        filter->Update();
        int dims[3];
        filter->GetOutput()->GetDimensions(dims);
        const QImage wrapped(static_cast<const uchar*>(filter->GetOutput()->GetScalarPointer()), dims[0], dims[1],
                             dims[0] * 3, QImage::Format_RGB888);
        return wrapped.mirrored();
    }
    // The same frame with every region drawn afresh.
    QImage fullFrame()
    {
        window->forgetKeptRegions();
        return frame();
    }
    static QImage topHalf(const QImage& f) { return f.copy(0, 0, f.width(), f.height() / 2 - 1); }
};


}  // namespace viewstest
