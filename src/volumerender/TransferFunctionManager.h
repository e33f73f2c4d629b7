#pragma once

#include "volumerender/TransferFunctionPointer.h"

#include <QObject>

#include <array>

namespace krv {
class TFCompositor;
}

// Decides the one transfer function the 3D view renders with, out of three
// sources that can each be switched on or off: 0 a greyscale window/level
// ramp, 1 the materials' function, 2 a mask preview. A preview wins over
// materials, materials over greyscale; materials and greyscale together are
// composed. Every change that matters is published through
// transferFunctionChanged; with all sources off an invisible function goes
// out. Sources 1 and 2 are shared with their owners, not copied.
//
// The greyscale window is kept wide enough that the renderer's colour
// texture (GL_MAX_TEXTURE_SIZE texels) still resolves it over the scalar
// range. The manager never queries OpenGL itself: the renderer hands the
// limit in after a render (setTextureLimit); until then, and for values
// outside 1..262144, 4096 holds.
class TransferFunctionManager : public QObject {
    Q_OBJECT
public:
    enum Source { Greyscale = 0, MaterialSource = 1, MaskPreview = 2 };
    static constexpr int DefaultTextureLimit = 4096;

    explicit TransferFunctionManager(QObject* parent = nullptr);
    ~TransferFunctionManager() override;

    // Rewrites the greyscale ramp: (level - window/2) to (level + window/2).
    // A window below 1e-8 becomes 1 for integer data; non-finite values
    // change nothing.
    void setWindowLevel(double window, double level);
    void windowLevel(double& window, double& level) const;
    void setInverted(bool inverted);
    bool isInverted() const { return m_inverted; }
    // The scalar range of the rendered volume; integerData false for float
    // volumes, whose windows may be narrower than one value step.
    void setScalarRange(const double range[2], bool integerData = true);
    void setTextureLimit(int limit);
    int textureLimit() const;
    void setMaterialTransferFunction(VolumeTransferFunction* transferFunction);
    // mode 1: smooth (linear) mask colours; other modes: nearest.
    void setMaskTransferFunction(VolumeTransferFunction* transferFunction, int mode);
    void setSourceEnabled(int index, bool enabled);
    bool isSourceEnabled(int index) const;

    VolumeTransferFunction* greyscaleTransferFunction() const;
    VolumeTransferFunction* materialTransferFunction() const;
    VolumeTransferFunction* maskTransferFunction() const;

public slots:
    void publish();

signals:
    void transferFunctionChanged(VolumeTransferFunctionPtr transferFunction);

private:
    struct SourceEntry {
        VolumeTransferFunctionPtr transferFunction;
        bool enabled = false;
    };
    void publishIf(int index);

    std::array<SourceEntry, 3> m_sources;
    bool m_inverted = false;
    double m_rangeMin = 0.0;
    double m_rangeMax = 1.0;
    bool m_integerData = true;
    int m_textureLimit = 0;
    vtkSmartPointer<krv::TFCompositor> m_compositor;
    VolumeTransferFunctionPtr m_emptyTransferFunction;
};
