/*
 * Keeps three transfer functions with an on/off flag each and sends out one of them, or a
 * composition of two, by signal. The greyscale ramp is owned here and is itself the store of the
 * current window and level: setWindowLevel rebuilds its two nodes, windowLevel derives the numbers
 * back from them, and setInverted chains the two. Setters for a source publish only if that source
 * is enabled, while switching a source publishes at once. The scalar range and texture limit are
 * merely stored, so they should be set before the window they are meant to bound.
 */
#include "volumerender/TransferFunctionManager.h"

#include "vtkAddons/TFCompositor.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <cmath>

namespace {

constexpr int MaxTextureLimit = 0x40000;

// Value-space tag 0: positions are stored data values.
constexpr int DataValues = 0;

// The tag tells the sources apart: 1 for greyscale, 2 for materials, 0 for the mask preview and
// the empty function.
VolumeTransferFunctionPtr makeFunction(int kindParameter)
{
    auto tf = VolumeTransferFunctionPtr::New();
    tf->setKind(DataValues);
    tf->setKindParameter(kindParameter);
    return tf;
}

// Node i of a function as {x, y, midpoint, sharpness}; a missing node reads
// with the defaults of a new node.
void readNode(vtkPiecewiseFunction* f, int i, double node[4])
{
    node[0] = node[1] = node[3] = 0.0;
    node[2] = 0.5;
    if (i < f->GetSize())
        f->GetNodeValue(i, node);
}

// The colour layout is {x, r, g, b, midpoint, sharpness}, so the midpoint sits at index 4 here,
// not at 2 as in the opacity version.
void readNode(vtkColorTransferFunction* f, int i, double node[6])
{
    node[0] = node[1] = node[2] = node[3] = node[5] = 0.0;
    node[4] = 0.5;
    if (i < f->GetSize())
        f->GetNodeValue(i, node);
}

}  // namespace

TransferFunctionManager::TransferFunctionManager(QObject* parent)
    : QObject(parent), m_compositor(vtkSmartPointer<krv::TFCompositor>::New())
{
    // Qt needs the type registered under this name to carry the signal's argument across a queued
    // connection.
    qRegisterMetaType<VolumeTransferFunctionPtr>("VolumeTransferFunctionPtr");

    // The starting ramp runs from 0 to 1000, which windowLevel reports as window 1000, level 500.
    // Full ambient with no diffuse, specular or shading leaves the grey values unlit.
    VolumeTransferFunctionPtr grey = makeFunction(1);
    grey->scalarOpacity()->AddPoint(0.0, 0.0);
    grey->scalarOpacity()->AddPoint(1000.0, 1.0);
    grey->colorTransferFunction()->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
    grey->colorTransferFunction()->AddRGBPoint(1000.0, 1.0, 1.0, 1.0);
    grey->setAmbient(1.0);
    grey->setSpecular(0.0);
    grey->setDiffuse(0.0);
    grey->setShade(false);
    grey->setSpecularPower(1.0);
    grey->setInterpolationLinear();
    grey->setIndependentComponents(true);
    m_sources[Greyscale].transferFunction = grey;

    VolumeTransferFunctionPtr material = makeFunction(2);
    material->scalarOpacity()->AddPoint(0.0, 0.0);
    material->colorTransferFunction()->AddRGBPoint(0.0, 1.0, 1.0, 1.0);
    material->setInterpolationLinear();
    material->setIndependentComponents(true);
    m_sources[MaterialSource].transferFunction = material;

    // A single opacity node of 0 makes every value transparent; publish falls back on this
    // function when it has nothing else to send.
    m_emptyTransferFunction = makeFunction(0);
    m_emptyTransferFunction->scalarOpacity()->AddPoint(0.0, 0.0);
}

TransferFunctionManager::~TransferFunctionManager() = default;

int TransferFunctionManager::textureLimit() const
{
    // The range check is made on reading, so the initial 0 and any odd value handed in give the
    // default without being rejected on the way in.
    return m_textureLimit >= 1 && m_textureLimit <= MaxTextureLimit ? m_textureLimit : DefaultTextureLimit;
}

void TransferFunctionManager::setTextureLimit(int limit)
{
    m_textureLimit = limit;
}

void TransferFunctionManager::setWindowLevel(double window, double level)
{
    if (!std::isfinite(window) || !std::isfinite(level))
        return;
    const double low = m_inverted ? 1.0 : 0.0;
    const double high = m_inverted ? 0.0 : 1.0;
    const double limit = textureLimit();
    const double range = m_rangeMax - m_rangeMin;
    // The minimum comes first and also catches zero and negative windows, so the divisions below
    // are by a positive number. Example for integer data: range 0 to 10000, limit 4096, window 2
    // needs 5000 texels, so the window becomes ceil(2.44) = 3.
    if (m_integerData) {
        if (window < 1e-8)
            window = 1.0;
        if (std::ceil(range / window) > limit)
            window = std::ceil(range / limit);
    } else {
        // Rounding up to whole values would forbid any window below 1, the
        // whole range of many float volumes.
        if (window < 1e-8)
            window = 1e-8;
        // For a range of 0 to 1 and a limit of 4096, a window of 0.0001 would need 10000 texels
        // and is widened to 1/4096, about 0.00024.
        if (range / window > limit)
            window = range / limit;
    }
    // Window 400 at level 40 gives nodes at -160 and 240.
    const double x0 = level - window / 2.0;
    const double x1 = level + window / 2.0;

    // Rebuilt rather than moved node by node: moving node 0 past node 1
    // would reorder them midway.
    VolumeTransferFunction* grey = m_sources[Greyscale].transferFunction;
    vtkPiecewiseFunction* opacity = grey->scalarOpacity();
    // Midpoint and sharpness are saved before RemoveAllPoints discards them, so a changed curve
    // shape survives a new window.
    double o0[4], o1[4];
    readNode(opacity, 0, o0);
    readNode(opacity, 1, o1);
    opacity->RemoveAllPoints();
    opacity->AddPoint(x0, low, o0[2], o0[3]);
    opacity->AddPoint(x1, high, o1[2], o1[3]);
    vtkColorTransferFunction* color = grey->colorTransferFunction();
    double c0[6], c1[6];
    readNode(color, 0, c0);
    readNode(color, 1, c1);
    color->RemoveAllPoints();
    color->AddRGBPoint(x0, low, low, low, c0[4], c0[5]);
    color->AddRGBPoint(x1, high, high, high, c1[4], c1[5]);
    grey->Modified();
    publishIf(Greyscale);
}

void TransferFunctionManager::windowLevel(double& window, double& level) const
{
    vtkPiecewiseFunction* opacity = m_sources[Greyscale].transferFunction->scalarOpacity();
    double n0[4], n1[4];
    readNode(opacity, 0, n0);
    readNode(opacity, 1, n1);
    // Nodes are kept sorted by position, so node 0 is the lower end whether or not the ramp is
    // inverted; inversion swaps the values, not the positions.
    window = n1[0] - n0[0];
    level = (n0[0] + n1[0]) / 2.0;
}

void TransferFunctionManager::setInverted(bool inverted)
{
    if (inverted == m_inverted)
        return;
    // The flag has to change before setWindowLevel runs, because that is where the end values are
    // chosen from it. The window also passes through the texture limit again, so it can come out
    // wider if the range or limit changed since.
    m_inverted = inverted;
    double window = 0.0;
    double level = 0.0;
    windowLevel(window, level);
    setWindowLevel(window, level);
}

void TransferFunctionManager::setScalarRange(const double range[2], bool integerData)
{
    // The existing ramp is not touched; the new range counts from the next setWindowLevel or
    // setInverted.
    m_rangeMin = range[0];
    m_rangeMax = range[1];
    m_integerData = integerData;
}

void TransferFunctionManager::setMaterialTransferFunction(VolumeTransferFunction* transferFunction)
{
    m_sources[MaterialSource].transferFunction = transferFunction;
    // Null is accepted and clears the source. Otherwise the settings are written into the caller's
    // own object, replacing the lighting it came with.
    if (transferFunction) {
        transferFunction->setAmbient(0.1);
        transferFunction->setSpecular(0.5);
        transferFunction->setDiffuse(0.7);
        transferFunction->setSpecularPower(10.0);
        transferFunction->setInterpolationLinear();
        transferFunction->setKind(DataValues);
        transferFunction->setKindParameter(2);
    }
    publishIf(MaterialSource);
}

void TransferFunctionManager::setMaskTransferFunction(VolumeTransferFunction* transferFunction, int mode)
{
    m_sources[MaskPreview].transferFunction = transferFunction;
    if (transferFunction) {
        transferFunction->setAmbient(0.3);
        transferFunction->setDiffuse(0.7);
        transferFunction->setSpecular(0.0);
        transferFunction->setKindParameter(0);
        if (mode == 1) {
            transferFunction->setSpecularPower(10.0);
            transferFunction->setInterpolationLinear();
        } else {
            transferFunction->setSpecularPower(1.0);
            transferFunction->setInterpolationNearest();
        }
    }
    publishIf(MaskPreview);
}

void TransferFunctionManager::setSourceEnabled(int index, bool enabled)
{
    // The bounds test must stay first: the short circuit keeps a bad index from reaching the
    // array. An unchanged flag publishes nothing.
    if (index < 0 || index > 2 || m_sources[static_cast<std::size_t>(index)].enabled == enabled)
        return;
    m_sources[static_cast<std::size_t>(index)].enabled = enabled;
    publish();
}

bool TransferFunctionManager::isSourceEnabled(int index) const
{
    return index >= 0 && index <= 2 && m_sources[static_cast<std::size_t>(index)].enabled;
}

VolumeTransferFunction* TransferFunctionManager::greyscaleTransferFunction() const
{
    return m_sources[Greyscale].transferFunction;
}

VolumeTransferFunction* TransferFunctionManager::materialTransferFunction() const
{
    return m_sources[MaterialSource].transferFunction;
}

VolumeTransferFunction* TransferFunctionManager::maskTransferFunction() const
{
    return m_sources[MaskPreview].transferFunction;
}

void TransferFunctionManager::publishIf(int index)
{
    if (m_sources[static_cast<std::size_t>(index)].enabled)
        publish();
}

void TransferFunctionManager::publish()
{
    VolumeTransferFunction* grey = m_sources[Greyscale].transferFunction;
    VolumeTransferFunction* material = m_sources[MaterialSource].transferFunction;
    // Both are put back to linear in case an owner changed them. The mask function is left out,
    // since its mode may have asked for nearest.
    for (VolumeTransferFunction* tf : {grey, material}) {
        if (tf && !tf->isInterpolationLinear())
            tf->setInterpolationLinear();
    }
    VolumeTransferFunctionPtr chosen;
    if (m_sources[MaskPreview].enabled) {
        chosen = m_sources[MaskPreview].transferFunction;
    } else if (m_sources[MaterialSource].enabled) {
        if (material && m_sources[Greyscale].enabled) {
            // The inputs are set afresh on each call because the material function may have been
            // replaced since the last one. Materials go in first, greyscale second.
            m_compositor->RemoveAllInputs();
            m_compositor->AddInputDataObject(material);
            m_compositor->AddInputDataObject(grey);
            m_compositor->Update();
            chosen = m_compositor->getOutputTransferFunction(0);
        } else {
            chosen = material;
        }
    } else if (m_sources[Greyscale].enabled) {
        chosen = grey;
    }
    // Reached with all sources off, but also when the winning source is enabled without a
    // function: there is no fall back to a lower source, and receivers get a non-null pointer
    // either way.
    if (!chosen)
        chosen = m_emptyTransferFunction;
    emit transferFunctionChanged(chosen);
}

#include "moc_TransferFunctionManager.cpp"
