#pragma once

#include "annotations/AnnotationViewport.h"

namespace krv {
class KRVViewport;
}

// One of the program's four viewports as the annotations panel uses it;
// annotation actors go to the second (overlay) layer of a slice view.
class KRVViewportAnnotationTarget : public AnnotationViewport {
public:
    explicit KRVViewportAnnotationTarget(krv::KRVViewport* viewport) : m_viewport(viewport) {}

    int viewType() const override;
    int lineWidth() const override;
    void addActor(vtkProp* actor) override;
    void removeActor(vtkProp* actor) override;
    void update() override;

private:
    krv::KRVViewport* m_viewport;
};
