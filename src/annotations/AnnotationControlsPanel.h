#pragma once

#include <array>
#include <memory>
#include <string>

#include <QList>
#include <QMap>
#include <QWidget>

#include "actors/AnnotationType.h"

namespace krv {
struct AnnotationAppearance;
}
class AnnotationViewport;
class AnnotationsTreeWidget;
class AnnotationsTreeWrapper;
class CategoryFrame;
class KRV_ResourceManager;
namespace krv {
class CaseLayer;
class KRVViewport;
}  // namespace krv
class QFrame;
class QLabel;
class QToolButton;
class vtkProp;
namespace kernel {
class CRAnnotation;
class CRAnnotationLeaf;
class MedicalCaseRecord;
}

// The annotations section of the side panel: a head with the title, 2D and
// 3D toggles and the open/close button; the annotations tree; buttons for a
// new group, import, properties and export. It owns the tree and its
// wrapper, puts the wrapper's actors into the four viewports (0 to 2 the
// slice views, 3 the 3D view) while the matching toggle is on, re-applies
// which tree actions are enabled on every selection change, and answers the
// main window's questions about the current annotation. The annotations
// themselves are made, rewritten and coloured by the case layer.
class AnnotationControlsPanel : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationControlsPanel(QWidget* parent = nullptr);
    ~AnnotationControlsPanel() override;

    AnnotationsTreeWidget* treeWidget() const { return m_tree; }
    AnnotationsTreeWrapper* treeWrapper() const { return m_wrapper; }
    QToolButton* openCloseButton() const { return m_openClose; }
    QToolButton* toggle2D() const { return m_toggle2D; }
    QToolButton* toggle3D() const { return m_toggle3D; }
    bool controlsExpanded() const { return m_expanded; }

    void createConnections();
    // The program's viewports; setViewportTarget takes any other (tests).
    void setViewport(int index, krv::KRVViewport* viewport);
    void setViewportTarget(int index, AnnotationViewport* target);
    void setResourceManager(KRV_ResourceManager* manager);
    // The case layer that makes and changes the annotations; the rows follow it.
    void setCaseLayer(krv::CaseLayer* layer);
    // Drops the actors of the previous record, then builds the tree anew.
    void setCaseRecord(kernel::MedicalCaseRecord* caseRecord);
    void removeAllActors();

    bool is2DVisible() const;
    bool is3DVisible() const;
    void set2DVisible(bool visible);
    void set3DVisible(bool visible);

    kernel::CRAnnotation* currentAnnotation() const;
    QString currentAnnotationName() const;
    // In the application's language, English when that text is empty.
    QString currentAnnotationDescription() const;
    // False, NoAnnotation and no group without a current annotation item.
    bool currentAnnotationType(AnnotationType& type, bool& isGroup) const;
    bool isCurrentAnnotationOfType(AnnotationType type) const;
    bool hasAnnotations() const;
    void selectAnnotation(const std::string& name);
    // Every leaf in tree order, or only those of one kind.
    void collectAnnotations(QList<kernel::CRAnnotationLeaf*>& leaves, AnnotationType type = NoAnnotation) const;
    // Every annotation leaf's colour, visibility and transparency by its
    // information-tree name (a later leaf of the same name wins), for snapshots.
    QMap<std::string, krv::AnnotationAppearance> annotationAppearances() const;
    // Leaves missing from the map are hidden; the others take its values,
    // written by the case layer (the rows and actors follow it).
    void applyAnnotationAppearances(const QMap<std::string, krv::AnnotationAppearance>& appearances);

signals:
    void expandedStateChanged();
    void renderUpdateNeeded();
    void requestExclusiveVisibility();
    void caserecordModified();
    void itemSelectionChanged();
    void descriptionChanged();
    void focusAnnotation(double* bounds);

public slots:
    void retranslate();
    void retranslateUi() { retranslate(); }
    void updateButtonStatus();
    void clearSelection();
    void expandControls(bool show);
    void expandControls() { expandControls(true); }

private:
    void onActorCreated(vtkProp* actor, int index);
    void onActorDeleted(vtkProp* actor, int index);
    // Moves every annotation actor of the views of one kind (1 slice views,
    // 2 the 3D view) into or out of them.
    void showAnnotationsInViews(int viewKind, bool shown);

    CategoryFrame* m_head = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_toggle2D = nullptr;
    QToolButton* m_toggle3D = nullptr;
    QToolButton* m_openClose = nullptr;
    QFrame* m_main = nullptr;
    QFrame* m_buttons = nullptr;
    QToolButton* m_addGroup = nullptr;
    QToolButton* m_import = nullptr;
    QToolButton* m_properties = nullptr;
    QToolButton* m_export = nullptr;
    AnnotationsTreeWidget* m_tree = nullptr;
    AnnotationsTreeWrapper* m_wrapper = nullptr;
    std::array<AnnotationViewport*, 4> m_viewports{};
    std::array<std::unique_ptr<AnnotationViewport>, 4> m_ownedTargets;
    bool m_expanded = true;
    bool m_connected = false;
};

// A leaf's appearance: key, "Color" with full alpha, "Visibility", "Transparency".
krv::AnnotationAppearance annotationAppearanceOf(kernel::CRAnnotationLeaf* leaf);
