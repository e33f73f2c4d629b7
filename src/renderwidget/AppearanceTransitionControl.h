#pragma once

#include <QAbstractAnimation>
#include <QColor>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>

#include <string>
#include <vector>

#include "renderwidget/ViewportStateTransitionControl.h"
#include "viewport/TransitionRecords.h"

namespace kernel {
class CRAnnotationAppearance;
class CRSegmentedStructure;
class CRStructureAppearance;
class InformationTreeNode;
}  // namespace kernel

namespace krv {


// Blends at t in [0, 1]: colours, texture scale and world matrix move, the
// other fields switch to the target at once; only keys in both maps appear
// before the end.
StructureAppearances interpolateStructures(const StructureAppearances& from, const StructureAppearances& to,
                                           double t);

// The same blend, its pairs found and their world matrices taken apart once:
// a transition blends the same two sets at every tick.
class StructureAppearanceBlend {
public:
    StructureAppearanceBlend(StructureAppearances from, StructureAppearances to);
    ~StructureAppearanceBlend();
    StructureAppearances at(double t) const;
    const StructureAppearances& to() const { return m_to; }

private:
    struct Pair;
    StructureAppearances m_from, m_to;
    std::vector<Pair> m_pairs;
};
AnnotationAppearances interpolateAnnotations(const AnnotationAppearances& from, const AnnotationAppearances& to,
                                             double t);

// The use counts of texture images by hash, as the picture store keeps them.
class TextureImageUses {
public:
    virtual ~TextureImageUses() = default;
    virtual void retainImage(const std::string& hash) = 0;
    virtual void releaseImage(const std::string& hash) = 0;
};

// A live structure and its first mesh. Reading retains the mesh's current
// texture and normal-map images; writing retains the record's and releases
// the mesh's, so an unchanged hash keeps its count.
StructureAppearance readStructureAppearance(kernel::CRSegmentedStructure& node, TextureImageUses& images);
void writeStructureAppearance(const StructureAppearance& record, kernel::CRSegmentedStructure& node,
                              TextureImageUses& images);

// Snapshot entries. Stored values are outside input: colours are clamped to
// 0-255, texts that are no numbers read as 0, a world matrix that is not
// finite or singular reads as the identity, a texture scale that is not a
// positive finite number as 1.
StructureAppearance readStoredStructureAppearance(kernel::CRStructureAppearance& node);
void writeStoredStructureAppearance(const StructureAppearance& record, kernel::CRStructureAppearance& node);
StructureAppearances readStructureAppearances(kernel::InformationTreeNode& list);
void writeStructureAppearances(const StructureAppearances& map, kernel::InformationTreeNode& list);
AnnotationAppearances readAnnotationAppearances(kernel::InformationTreeNode& list);
void writeAnnotationAppearances(const AnnotationAppearances& map, kernel::InformationTreeNode& list);

class AppearanceTransitionControl;

// Steps one appearance transition; emits through its control.
class AppearanceTransitionAnimation : public QAbstractAnimation {
    Q_OBJECT
public:
    AppearanceTransitionAnimation(AppearanceTransitionControl* control, StructureAppearances structuresFrom,
                                  StructureAppearances structuresTo, AnnotationAppearances annotationsFrom,
                                  AnnotationAppearances annotationsTo, Interpolation interpolation);
    int duration() const override { return interp.mode == 1 ? -1 : interp.duration; }

protected:
    void updateCurrentTime(int msecs) override;
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

private:
    AppearanceTransitionControl* control;
    StructureAppearanceBlend structures;
    AnnotationAppearances annotationsFrom, annotationsTo;
    Interpolation interp;
    int frame = 0;
};

// Fades the look of structures and annotations between two snapshots; the
// snapshot playback applies the emitted sets.
class AppearanceTransitionControl : public QObject {
    Q_OBJECT
public:
    explicit AppearanceTransitionControl(QObject* parent = nullptr);
    ~AppearanceTransitionControl() override;

    void startTransition(const StructureAppearances& structuresFrom, const StructureAppearances& structuresTo,
                         const AnnotationAppearances& annotationsFrom, const AnnotationAppearances& annotationsTo,
                         const Interpolation& interpolation);
    AppearanceTransitionAnimation* animation() const { return running; }

signals:
    void applyStructureAppearance(krv::StructureAppearances appearances);
    void applyAnnotationAppearance(krv::AnnotationAppearances appearances);
    void animationStepFinished();

private:
    friend class AppearanceTransitionAnimation;
    QPointer<AppearanceTransitionAnimation> running;
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::StructureAppearances)
Q_DECLARE_METATYPE(krv::AnnotationAppearances)
