#pragma once

#include <functional>

#include "structuretrees/KRVStandardTreeWrapper.h"

class AnnotationsTreeItem;
class AnnotationsTreeWidget;
class TreeItemCreationInteraction;
class vtkProp;
struct AnnotationsData;

// Keeps the annotations tree and the case record's "AnnotationRoot" in step
// and owns the making of annotation actors: every actor it creates or drops
// is announced (viewport 0 to 2 the slice views, 3 the 3D view) before the
// item lets go of it, so the hosting panel can add it to or take it from
// that viewport. Annotations are never created empty: they come from the
// tools as records and from annotation files.
class AnnotationsTreeWrapper : public KRVStandardTreeWrapper {
    Q_OBJECT
public:
    AnnotationsTreeWrapper(AnnotationsTreeWidget* widget, QObject* parent = nullptr);

    void setResourceManager(KRV_ResourceManager* manager) { m_resources = manager; }
    KRV_ResourceManager* resourceManager() const { return m_resources; }

    void deleteItem(QTreeWidgetItem* item) override;
    QTreeWidgetItem* createItem(QTreeWidgetItem* parent, const std::string& name) override;
    QTreeWidgetItem* createGroup(QTreeWidgetItem* parent, const std::string& proposedName) override;
    kernel::CRTreeElement* rootElement() override;
    KRVStandardTreeItem* newTreeItem() override;
    KRVStandardTreeItem* buildItem(kernel::CRTreeElement* element, QTreeWidgetItem* parent) override;
    kernel::CRTreeElement* createElement(const std::string& name, bool isGroup) override;
    std::string defaultName() override { return "annotation"; }
    KRVStandardStructurePropertiesDialog* createPropertiesDialog() override;

    // Replaces the item's actors by those the record asks for.
    void createActors(const AnnotationsData& data, AnnotationsTreeItem* item);
    // Writes a record into an existing row and its leaf. Area points replace
    // those the leaf held, and a picture id is kept also without a file path.
    void fillItem(AnnotationsTreeItem* item, const AnnotationsData& data);
    // A new annotation under `parent` (its group for a leaf, the top level
    // for none); null when the interaction was declined.
    AnnotationsTreeItem* addAnnotation(TreeItemCreationInteraction& interaction, const AnnotationsData& data,
                                       QTreeWidgetItem* parent);
    void emitActorsDeleted(QTreeWidgetItem* item);
    void removeAllActors();
    // Breadth first from the top; stops at the first false.
    void forEachItem(const std::function<bool(AnnotationsTreeItem*)>& visit) const;
    // Writes the annotation of the current leaf; false with a text on failure
    // and when the current item is no leaf.
    bool exportCurrentItem(const QString& path, QString* error = nullptr);
    // Adds every annotation of the file below the current item; the number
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
};
