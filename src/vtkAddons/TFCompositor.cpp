/*
 * Merges transfer functions into one whose nodes are the union of the inputs' node positions. At
 * each node the opacity and colour are means of the inputs, weighted by each input's opacity at
 * and near that position. RequestData gathers the inputs, then fills the output in steps that
 * depend on their order, sharing inputs, output and epsilon as members. These members are set for
 * the run, and inputs and output are cleared at its end.
 */
#include "vtkAddons/TFCompositor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <vtkCollection.h>
#include <vtkColorTransferFunction.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "vtkAddons/VolumeTransferFunction.h"

namespace krv {

vtkStandardNewMacro(TFCompositor);

namespace {

// The inputs up to the first that is not a transfer function.
template <typename F>
void forEachInput(vtkCollection* inputs, F f)
{
    for (int i = 0; i < inputs->GetNumberOfItems(); ++i) {
        auto* tf = VolumeTransferFunction::SafeDownCast(inputs->GetItemAsObject(i));
        if (!tf) {
            return;
        }
        f(tf);
    }
}

// Infinite and NaN values become 0, not the nearer bound.
double clamp01(double v)
{
    return std::isfinite(v) ? std::min(1.0, std::max(0.0, v)) : 0.0;
}

}  // namespace

TFCompositor::TFCompositor()
{
    inputs = vtkSmartPointer<vtkCollection>::New();
}

TFCompositor::~TFCompositor() = default;

// With an optional input the filter also runs unconnected and then gives an output without nodes.
int TFCompositor::FillInputPortInformation(int, vtkInformation* info)
{
    info->Set(vtkAlgorithm::INPUT_IS_REPEATABLE(), 1);
    info->Set(vtkAlgorithm::INPUT_IS_OPTIONAL(), 1);
    return 1;
}

int TFCompositor::RequestData(vtkInformation*, vtkInformationVector** inputVector, vtkInformationVector* outputVector)
{
    // Each run starts from the same neighbourhood, so earlier runs leave no
    // trace in the output.
    epsilon = InitialEpsilon;
    inputs->RemoveAllItems();
    vtkInformationVector* in = inputVector[0];
    for (int i = 0; in && i < in->GetNumberOfInformationObjects(); ++i) {
        if (vtkDataObject* object = in->GetInformationObject(i)->Get(vtkDataObject::DATA_OBJECT())) {
            inputs->AddItem(object);
        }
    }
    vtkInformation* outInfo = outputVector->GetInformationObject(0);
    output = outInfo ? VolumeTransferFunction::SafeDownCast(outInfo->Get(vtkDataObject::DATA_OBJECT())) : nullptr;
    // Positions must come first, as the later steps fill in existing nodes. Edge nodes need the
    // finished opacities to find the edges, and colours come last so that the inserted nodes get
    // theirs too.
    if (output) {
        clearOutput();
        copyKind();
        collectNodePositions();
        computeOpacities();
        insertEdgeNodes();
        computeColors();
    }
    inputs->RemoveAllItems();
    output = nullptr;
    return 1;
}

void TFCompositor::clearOutput()
{
    output->colorTransferFunction()->RemoveAllPoints();
    output->scalarOpacity()->RemoveAllPoints();
}

void TFCompositor::copyKind()
{
    // Kind 1 stays when there is no input or the first one is not a transfer function.
    output->setKind(1);
    if (inputs->GetNumberOfItems() > 0) {
        if (auto* first = VolumeTransferFunction::SafeDownCast(inputs->GetItemAsObject(0))) {
            output->setKind(first->getKind());
        }
    }
}

void TFCompositor::collectNodePositions()
{
    vtkPiecewiseFunction* opacity = output->scalarOpacity();
    vtkColorTransferFunction* color = output->colorTransferFunction();
    // Each position goes into both functions, so node i has the same x in opacity and colour;
    // computeColors relies on this. A repeated position replaces the earlier node: inputs with
    // nodes at 0, 100 and 50, 100 give 0, 50, 100.
    auto add = [&](double x) {
        if (std::isfinite(x)) {
            opacity->AddPoint(x, 0);
            color->AddRGBPoint(x, 0, 0, 0);
        }
    };
    double node[6];
    forEachInput(inputs, [&](VolumeTransferFunction* tf) {
        vtkPiecewiseFunction* o = tf->scalarOpacity();
        for (int i = 0; i < o->GetSize(); ++i) {
            o->GetNodeValue(i, node);
            add(node[0]);
        }
        vtkColorTransferFunction* c = tf->colorTransferFunction();
        for (int i = 0; i < c->GetSize(); ++i) {
            c->GetNodeValue(i, node);
            add(node[0]);
        }
    });
}

void TFCompositor::computeOpacities()
{
    vtkPiecewiseFunction* opacity = output->scalarOpacity();
    double node[4];
    double rgb[3];
    for (int i = 0; i < opacity->GetSize(); ++i) {
        opacity->GetNodeValue(i, node);
        // The opacity is written straight into the node's value slot; the colour is not used here.
        // Position, midpoint and sharpness go back unchanged, so the node keeps its index.
        compositeAt(node[0], rgb, node[1]);
        opacity->SetNodeValue(i, node);
    }
}

// Looks for a node of zero opacity between two visible ones and adds a node just to its right.
// This pins the composite's real value there instead of leaving it to interpolation up to the next
// node.
void TFCompositor::insertEdgeNodes()
{
    vtkPiecewiseFunction* opacity = output->scalarOpacity();
    vtkColorTransferFunction* color = output->colorTransferFunction();
    // The nodes as they are before the walk; inserted ones are not examined.
    std::vector<std::array<double, 4>> nodes(static_cast<std::size_t>(opacity->GetSize()));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        opacity->GetNodeValue(static_cast<int>(i), nodes[i].data());
    }
    double rgb[3];
    for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
        const double a = nodes[i][0];
        const double b = nodes[i][1];
        const double e = nodes[i + 1][0];
        const double d = nodes[i + 1][1];
        if (!(nodes[i - 1][1] > 0 && b == 0 && d > 0)) {
            continue;
        }
        // Keeps the new node short of the next one: with a = 20, e = 20.4 and epsilon 1, epsilon
        // drops to 0.2 and the node lands at 20.2. The smaller value stays in force for later
        // edges and for computeColors.
        if (a + epsilon > e) {
            epsilon = (e - a) / 2;
        }
        const double x = a + epsilon;
        double alpha = 0;
        compositeAt(x, rgb, alpha);
        opacity->AddPoint(x, alpha);
        color->AddRGBPoint(x, 0, 0, 0);
    }
}

void TFCompositor::computeColors()
{
    vtkPiecewiseFunction* opacity = output->scalarOpacity();
    vtkColorTransferFunction* color = output->colorTransferFunction();
    const int n = std::min(opacity->GetSize(), color->GetSize());
    double o[4];
    double c[6];
    for (int i = 0; i < n; ++i) {
        opacity->GetNodeValue(i, o);
        color->GetNodeValue(i, c);
        double alpha = 0;
        // A colour node holds x, r, g, b, midpoint and sharpness, so c + 1 is where the colour
        // goes.
        compositeAt(o[0], c + 1, alpha);
        color->SetNodeValue(i, c);
    }
}

void TFCompositor::compositeAt(double x, double rgb[3], double& alpha)
{
    double w = 0;
    double sum[3] = {0, 0, 0};
    double a = 0;
    forEachInput(inputs, [&](VolumeTransferFunction* tf) {
        vtkPiecewiseFunction* o = tf->scalarOpacity();
        const double ox = o->GetValue(x);
        // The neighbours count half each, so an input that is transparent at x but visible beside
        // it still lends its colour to the node. Two inputs of constant opacity 0.2 and 0.6 weigh
        // 0.4 and 1.2, which gives the opacity (0.08 + 0.72) / 1.6 = 0.5 and colour shares of a
        // quarter and three quarters.
        const double wk = ox + o->GetValue(x - epsilon) / 2 + o->GetValue(x + epsilon) / 2;
        double c[3];
        tf->colorTransferFunction()->GetColor(x, c);
        w += wk;
        for (int k = 0; k < 3; ++k) {
            sum[k] += wk * c[k];
        }
        a += wk * ox;
    });
    // With no weight at all the sums are still zero, and the node becomes black and transparent
    // without a division by zero.
    if (w > 0) {
        for (double& s : sum) {
            s /= w;
        }
        a /= w;
    }
    for (int k = 0; k < 3; ++k) {
        rgb[k] = clamp01(sum[k]);
    }
    alpha = clamp01(a);
}

}  // namespace krv
