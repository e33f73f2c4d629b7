/*
 * Turns the camera of the 3D view into a new placement for the case. createView collects the
 * tool's views, currentCamera reads position, focal point and view-up from one of them, and
 * computeAlignedEmbedding builds a rotation from these three vectors and applies it to the input's
 * embedding. ownerResult runs that chain and wraps the old and new embeddings in a modifier; each
 * step that fails ends in a message and an empty result.
 */
#include "tools/casemods/AlignmentTool.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include "dataset/ImageDataset.h"
#include "datasetops/OrientationSnapping.h"
#include "tools/casemods/AlignmentToolParameterWidget.h"
#include "tools/bases/CaseModifierToolOutput.h"
#include "tools/casemods/CaseToolViews.h"
#include "tools/casemods/CaseWorldEmbeddingModifier.h"
#include "tools/framework/SceneEvents.h"

AlignmentTool::AlignmentTool(QObject* parent) : Tool(parent)
{
}

AlignmentTool::~AlignmentTool() = default;

void AlignmentTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    // The tool prepares nothing of its own from the structure, so loading is reported as finished
    // at once.
    emit finishedLoading();
}

ToolWidget* AlignmentTool::createWidget(QWidget* parent)
{
    return new AlignmentToolParameterWidget(this, parent);
}

ToolView* AlignmentTool::createView(int)
{
    auto* view = new AlignmentToolView(this);
    views.push_back(view);
    // The tool does not own its views; forget one when the panel drops it.
    connect(view, &QObject::destroyed, this, [this, view] { views.erase(std::remove(views.begin(), views.end(), view), views.end()); });
    return view;
}

bool AlignmentTool::currentCamera(double position[3], double focalPoint[3], double viewUp[3])
{
    for (ToolView* view : views) {
        krv::ToolViewport* port = view ? view->viewport() : nullptr;
        // Type 2 is the 3D viewport; views on other viewports, or on none yet, are passed over.
        if (!port || port->viewType() != 2)
            continue;
        vtkRenderer* renderer = port->mainRenderer();
        vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
        if (!camera)
            continue;
        // The three arrays are written only on the way to returning true, so a caller must not
        // read them after false.
        camera->GetPosition(position);
        camera->GetFocalPoint(focalPoint);
        camera->GetViewUp(viewUp);
        return true;
    }
    return false;
}

bool AlignmentTool::computeAlignedEmbedding(const vorl::DatasetWorldEmbedding& e, const double p[3], const double f[3],
                                            const double w[3], bool paraxial, vorl::DatasetWorldEmbedding& aligned,
                                            QString* error)
{
    const auto fail = [error](const char* text) {
        if (error)
            *error = QCoreApplication::translate("AlignmentTool", text);
        return false;
    };
    double d[3] = {f[0] - p[0], f[1] - p[1], f[2] - p[2]};
    const double dn = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Written as !(dn > 0.0) so that a NaN length fails as well as a zero one.
    if (!(dn > 0.0) || !std::isfinite(dn))
        return fail("The 3D view's camera looks in no direction; nothing to align to.");
    for (double& v : d)
        v /= dn;
    const double dw = d[0] * w[0] + d[1] * w[1] + d[2] * w[2];
    // Removes the part of the view-up that lies along d, which leaves u perpendicular to the view
    // direction. For d = (0, 1, 0) and w = (0, 1, 1), dw is 1 and u becomes (0, 0, 1).
    double u[3] = {w[0] - dw * d[0], w[1] - dw * d[1], w[2] - dw * d[2]};
    const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double wn = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // A view-up (nearly) along the view direction leaves no up to turn to.
    if (!(un > 1e-9 * wn) || !std::isfinite(un))
        return fail("The 3D view's up direction lies along its view direction; turn the view a little and try again.");
    for (double& v : u)
        v /= un;
    // The cross product d x u is the camera's right-hand side and has unit length, because d and u
    // are perpendicular unit vectors.
    const double r[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    vorl::TransformationMatrix rotation;
    // With r, d and u as rows, the matrix takes r to +x, d to +y and u to +z. A camera looking
    // along +x with +z up has r = (0, -1, 0), and its direction (1, 0, 0) turns into (0, 1, 0).
    for (int c = 0; c < 3; ++c) {
        rotation(0, c) = r[c];
        rotation(1, c) = d[c];
        rotation(2, c) = u[c];
    }
    vorl::TransformationMatrix orientation = e.getOrientation();
    orientation.preMultiply(rotation);
    // The result is written only after both checks have passed, which keeps it untouched on
    // failure.
    aligned = e;
    aligned.setOrientation(orientation);
    if (paraxial)
        aligned = ImageDatasetOps::snapToAxisAlignedOrientation(aligned);
    return true;
}

OwnerResult AlignmentTool::ownerResult()
{
    const vorl::ImageDataset* input = getInputDataset();
    if (!input) {
        emit showErrorMessage(tr("There is no dataset to align."));
        return {};
    }
    double p[3], f[3], w[3];
    if (!currentCamera(p, f, w)) {
        emit showErrorMessage(tr("Alignment follows the 3D view; show the 3D view and try again."));
        return {};
    }
    vorl::DatasetWorldEmbedding aligned;
    QString error;
    if (!computeAlignedEmbedding(input->worldEmbedding, p, f, w, paraxial, aligned, &error)) {
        emit showErrorMessage(error);
        return {};
    }
    // The modifier gets both embeddings, since the move of everything else in the case is derived
    // from the pair.
    return caseModifierResult(std::make_shared<CaseWorldEmbeddingModifier>(input->worldEmbedding, aligned),
                              tr("Aligning Structures ..."));
}

QString AlignmentToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Alignment");
}

#include "moc_AlignmentTool.cpp"
