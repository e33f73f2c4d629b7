#pragma once

#include <functional>

#include <QList>
#include <QMetaObject>

#include "structuretrees/KRVStandardTreeWrapper.h"

class AnnotationsTreeItem;
class AnnotationsTreeWidget;
class TreeItemCreationInteraction;
class vtkProp;
struct AnnotationsData;
namespace kernel {
class CRAnnotationLeaf;
}
namespace krv {
class CaseLayer;
}

// Keeps the annotations tree and the case record's "AnnotationRoot" in step
// and owns the making of annotation actors: every actor it creates or drops
// is announced (viewport 0 to 2 the slice views, 3 the 3D view) before the
// item lets go of it, so the hosting panel can add it to or take it from
// that viewport. Annotations are never created empty: they come from the
// tools as records and from annotation files, and the case layer makes
// their leaves; the rows follow its annotationAdded, annotationChanged and
// annotationsRecoloured. Groups, moves, removals, names and the rows' edits
// of visibility, colour and transparency are the layer's operations too.
class AnnotationsTreeWrapper : public KRVStandardTreeWrapper {
    Q_OBJECT
public:
    AnnotationsTreeWrapper(AnnotationsTreeWidget* widget, QObject* parent = nullptr);

    void setResourceManager(KRV_ResourceManager* manager) { m_resources = manager; }
    // The window's case layer (not owned), which makes and changes the
    // annotations; without one nothing is imported or edited.
    void setCaseLayer(krv::CaseLayer* layer) override;
    KRV_ResourceManager* resourceManager() const { return m_resources; }

    QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const std::string& name) override;
    QTreeWidgetItem* createGroup(QTreeWidgetItem* parent, const std::string& proposedName) override;
    int recordTree() const override;
    KRVStandardTreeItem* newTreeItem() override;
    KRVStandardTreeItem* buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent) override;
    std::string defaultName() override { return "annotation"; }
    void editItem(KRVStandardTreeItem* item, int column, int role, const QVariant& value) override;
    KRVStandardStructurePropertiesDialog* createPropertiesDialog() override;

    // Replaces the item's actors by those the record asks for.
    void createActors(const AnnotationsData& data, AnnotationsTreeItem* item);
    // The row of an element of the tree; null when none shows it.
    AnnotationsTreeItem* itemOf(kernel::CRTreeElement* element) const;
    void emitActorsDeleted(QTreeWidgetItem* item);
    void removeAllActors();
    // Breadth first from the top; stops at the first false.
    void forEachItem(const std::function<bool(AnnotationsTreeItem*)>& visit) const;
    // Writes the annotation of the current leaf; false with a text on failure
    // and when the current item is no leaf.
    bool exportCurrentItem(const QString& path, QString* error = nullptr);
    // Adds every annotation of the file below the current item, through the
    // case layer; the number
    // added, or -1 with a text when the file could not be read or holds no
    // annotation. After an import the text says what the file's pictures
    // left out, if anything.
    int importFile(const QString& path, QString* error = nullptr);

    // Shows an export or import failure; tests replace it. Arguments: text.
    std::function<void(const QString&)> reportError;

signals:
    void actorCreated(vtkProp* actor, int view);
    void actorDeleted(vtkProp* actor, int view);
    void focusAnnotation(double* bounds);

public slots:
    void clearEntries(bool verify) override;
    void clearEntries() { clearEntries(true); }
    void importItem() override;
    void exportItem() override;
    void focusItem() override;

protected:
    void dropRow(KRVStandardTreeItem* item) override;
    void refreshRow(KRVStandardTreeItem* item) override;

private:
    // The case layer's changes reach the rows of the record the tree shows.
    void showAddedAnnotation(kernel::CRAnnotationLeaf* leaf);
    void showChangedAnnotation(kernel::CRAnnotationLeaf* leaf);
    void showRecoloured(const QList<kernel::CRAnnotationLeaf*>& leaves);
    // Whether the element is in the annotation tree the rows show.
    bool shown(kernel::CRTreeElement* element);

    QList<QMetaObject::Connection> m_annotationConnections;
};
