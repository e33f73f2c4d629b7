#pragma once

#include <array>
#include <functional>

#include <QVector>

#include "viewport/TransitionRecords.h"
#include "viewport/ViewportState.h"
#include "structuretrees/KRVStandardTreeWidget.h"
#include "viewport/ViewportState.h"

class QAction;
namespace kernel {
class CRAnnotationLeaf;
}
namespace vorl {
class ImageDataset;
}

// The annotations tree: five columns (visibility, name, colour,
// transparency, kind), twelve actions with their context menu, and the
// alignment of a free plane of the 3D view to the current annotation, sent
// to the views as target states. Which actions are enabled is the hosting
// panel's decision.
class AnnotationsTreeWidget : public KRVStandardTreeWidget {
    Q_OBJECT
public:
    enum AnnotationAction {
        NewGroup = 0, Clear, Cut, Paste, Delete, Rename, Export, Import, Properties, AlignPlane1, AlignPlane2, Focus,
        ActionCount
    };
    using ViewportStatesSource = std::function<QVector<krv::ViewportState>()>;
    using DatasetSource = std::function<const vorl::ImageDataset*()>;

    explicit AnnotationsTreeWidget(QWidget* parent = nullptr);

    QAction* action(AnnotationAction which) const { return m_actions[std::size_t(which)]; }
    void setAlignmentProviders(ViewportStatesSource states, DatasetSource dataset);

    // The column of the kind names, and the room its delegate leaves beside
    // the text (4 pixels before it, 5 before the cut).
    static constexpr int kindColumn = 4;
    static constexpr int kindColumnMargin = 10;

    int treeKind() const override { return 7; }
    void retranslate() override;
    void createActions() override;

    // Plane 0 is free plane 1. Without both sources or a dataset nothing
    // happens; an annotation that gives no plane (a path, points that
    // coincide or lie on one line) leaves the plane as it is and is reported
    // through alignmentRefused.
    void alignFreePlane(kernel::CRAnnotationLeaf* leaf, int planeIndex);

signals:
    void animateViews(QVector<krv::ViewportState> state, krv::Interpolation interpolation);
    void alignmentRefused(const QString& reason);

public slots:
    void emitAlignPlane1();
    void emitAlignPlane2();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setActionTexts();
    void fitKindColumn();

    std::array<QAction*, ActionCount> m_actions{};
    ViewportStatesSource m_states;
    DatasetSource m_dataset;
};
