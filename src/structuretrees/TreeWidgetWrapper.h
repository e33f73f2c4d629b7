#pragma once

#include <QHash>
#include <QItemDelegate>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVariant>
#include <QVector>

#include <memory>

class KRV_ResourceManager;
namespace krv {
class CaseLayer;
}
class QColor;
class QItemSelectionModel;
class StructureTreeCommands;
class StructureSizeCounter;
class TreeWidgetAttribute;
class TreeWidgetCheckboxDelegate;
class TreeWidgetColorDelegate;
class TreeWidgetItem;
class TreeWidgetModel;
class TreeWidgetNameDelegate;
class TreeWidgetTransparencyDelegate;
class TreeWidgetView;
struct TreeWidgetAttributeSet;
namespace kernel {
class CRSegmentedStructure;
class InformationTreeLinkURI;
class MedicalCaseRecordModule;
}
namespace vorl {
class DatasetWorldEmbedding;
}

// Controller of the window's two structure trees, masks (category 1) and
// meshes (category 2): builds the six shared columns, one model and one set
// of cell delegates per view, re-emits model events as its own signals,
// keeps column 0 as wide as the expanded indentation, keeps the side panel's
// structure buttons in step with the selection, and offers the item
// operations the window, tools, imports and conversions use.
//
// Sizes of large masks are counted on a worker thread this object owns and
// joins in its destructor; the result comes back by a queued call, so the
// GUI keeps running during a count of a gigavoxel mask. Counts stay 64-bit
// integers end to end.
//
// GUI thread only (except the counting worker, which touches no tree).
class TreeWidgetWrapper : public QObject {
    Q_OBJECT
public:
    // Masks with more voxels than this are counted off the GUI thread.
    static constexpr qint64 backgroundCountVoxels = 8 * 1024 * 1024;

    TreeWidgetWrapper(const QList<TreeWidgetView*>& views, StructureTreeCommands* mainWindow);
    ~TreeWidgetWrapper() override;

    QList<TreeWidgetView*> views() const { return m_views; }
    TreeWidgetModel* modelForCategory(int category) const;
    TreeWidgetView* viewForCategory(int category) const;
    TreeWidgetAttributeSet* attributeSet() const { return m_attributes.get(); }
    KRV_ResourceManager* resourceManager() const { return m_resources; }
    // The window's case layer (not owned): it makes every structure, and
    // the trees follow its structureAdded and structureRemoved with rows;
    // items find their resources through it. Without one no structure is
    // made and items find no data.
    void setCaseLayer(krv::CaseLayer* layer);
    krv::CaseLayer* caseLayer() const { return m_caseLayer; }
    kernel::MedicalCaseRecordModule* caseRecordModule() const { return m_module; }

    void disableTreeManipulation();
    void applyInitialColumnWidths();
    void resetColumnWidths();
    void adjustColumnWidths();

    // Creating and adding, both through the case layer. A new structure
    // with its empty mask (in embedding) or mesh, in the current row's
    // group: its row, or null.
    TreeWidgetItem* createStructure(int category, const QString& name, const QColor& color,
                                    const vorl::DatasetWorldEmbedding* embedding);
    // A new structure without data yet, in parent's group: its row, or null.
    TreeWidgetItem* addItem(const QString& name, const QModelIndex& parent, const QColor& color);
    // The row of the next structure the layer makes of that category goes
    // below parent's group instead of the current row's.
    void placeNextStructure(int category, const QModelIndex& parent);
    // The row made last for structure, once (null when there is none).
    TreeWidgetItem* takeAddedItem(kernel::CRSegmentedStructure* structure, int category);
    TreeWidgetItem* addGroupItem(const QString& name, const QModelIndex& parent, const QColor& color);
    QModelIndex currentIndex(int category) const;
    QModelIndex rootIndex(int category) const;
    TreeWidgetItem* rootItem(int category) const;

    bool removeIndex(const QModelIndex& index);
    bool deleteIndex(const QModelIndex& index);

    void copySelection(int category);
    void cutSelection(int category);
    void pasteIntoSelection(int category);
    void setItemValues(const QModelIndex& index, const QList<QVariant>& values, int mode);

    QList<TreeWidgetItem*> selectedItems(int category) const;
    QList<TreeWidgetItem*> selectedTreeItems(int category) const;
    QList<kernel::CRSegmentedStructure*> selectedStructures(int category) const;
    QMap<int, kernel::CRSegmentedStructure*> selectedStructureMap(int category) const;
    QString currentDescription() const;
    QString currentName() const;
    QItemSelectionModel* selectionModel(int category) const;
    void selectByResourceId(int resourceId, int category);
    // Selects the structure's row alone; false when it has none.
    bool selectStructure(kernel::CRSegmentedStructure* structure, int category);
    QModelIndex indexOfItem(TreeWidgetItem* item) const;
    QModelIndex indexOfItemInCategory(TreeWidgetItem* item, int category) const;
    QList<QModelIndex> itemIndexes(TreeWidgetItem* item) const;
    QList<QModelIndex> structureIndexesBelow(const QModelIndex& index) const;
    QList<kernel::CRSegmentedStructure*> indexItems(const QModelIndex& index) const;
    QList<kernel::CRSegmentedStructure*> descendantItems(TreeWidgetItem* item) const;
    QMap<kernel::CRSegmentedStructure*, QModelIndex> structureIndexMap(int category) const;
    int categoryItemCount(int category) const;
    QMap<int, kernel::CRSegmentedStructure*> itemMap(int category) const;
    QMap<int, int> structureItemCounts(int category) const;
    QMap<TreeWidgetItem*, kernel::InformationTreeLinkURI*> itemLinkMap(int category) const;
    // The distinct structures of a category's tree in tree order (breadth
    // first below the root): the order the volume stages stack masks in.
    QList<kernel::CRSegmentedStructure*> structuresInTreeOrder(int category) const;

    TreeWidgetItem* convertIndex(const QModelIndex& index, int category);

    // Waits for every running size count (tests; the destructor joins too).
    void waitForSizeCounts();

    class TreeWidgetSizeDelegate : public QItemDelegate {
    public:
        using QItemDelegate::QItemDelegate;

    protected:
        void drawFocus(QPainter*, const QStyleOptionViewItem&, const QRect&) const override {}
    };

signals:
    void meshStructureChanged(kernel::CRSegmentedStructure* structure);
    void meshWidgetModified();
    void maskStructureChanged(kernel::CRSegmentedStructure* structure);
    void meshOrderModified();
    void maskOrderModified();
    void treeWidgetModified();
    void selectionChanged();
    void maskDeleted(kernel::CRSegmentedStructure* structure);
    void meshDeleted(kernel::CRSegmentedStructure* structure);

public slots:
    void setResourceManager(KRV_ResourceManager* resources);
    void updateItem(TreeWidgetItem* item);
    void updateIndex(const QModelIndex& index);
    void setCaseRecordModule(kernel::MedicalCaseRecordModule* module);
    void selectionChanged(int category);
    void clearSelection();
    void updateButtons(int category);
    void updateButtons();
    void updateAnatomicalStructureTree();
    void computeStructuresOriginalDatasize(kernel::CRSegmentedStructure* structure);
    void updateItem(kernel::CRSegmentedStructure* structure);
    // The rows of all these structures, in one walk of each tree.
    void updateItems(const QList<kernel::CRSegmentedStructure*>& structures);
    // Meshes' records changed only their places, which no row shows (the
    // caller moved their views): the project is modified, once.
    void noteMeshesMoved();
    void clear();
    void collapseIndex(const QModelIndex& index);
    void expandIndex(const QModelIndex& index);
    void incIndentationSize(const QModelIndex& index);
    void decIndentationSize(const QModelIndex& index);

public:
    // A whole-tree expansion or collapse reports every row on its own; between
    // begin and end those reports are ignored and the indentation is set once
    // at the end from a single walk of the open rows.
    void beginIndentationBatch(TreeWidgetView* view);
    void endIndentationBatch(TreeWidgetView* view);

private:
    // The layer's structures reach the trees: a row below the placement
    // asked for (else the current row's group), or every row dropped.
    void showAddedStructure(kernel::CRSegmentedStructure* structure, int kind);
    void dropRemovedStructure(kernel::CRSegmentedStructure* structure);
    // A new row made visible in its view, with the buttons in step.
    void revealNewItem(TreeWidgetModel* model, TreeWidgetItem* item);
    // A structure row's values with the record's visibility, clipping,
    // transparency and colour.
    QList<QVariant> refreshedRowValues(TreeWidgetItem* item, const QList<QVariant>& shown) const;
    // The selection into the clipboard, to be moved (cut) or copied.
    void clipSelection(int category, bool cut);
    friend class StructureSizeCounter;
    enum SizeSource { NoSize = 0, MaskSize = 1, MeshSize = 2 };
    struct SizeResult {
        qint64 size = 0;
        int category = 0;
        bool pending = false;  // counted on the worker; applied when it ends
    };
    // Size of the structure's mask (1) or mesh (2) resource; a large mask is
    // handed to the worker and reported back to applySize.
    SizeResult structureSize(kernel::CRSegmentedStructure* structure, int source, bool storeOnItem);
    void applySize(kernel::CRSegmentedStructure* structure, qint64 size, int category, bool storeOnItem);
    void evaluateButtonRules();
    int chainLength(const QModelIndex& index, bool expandedOnly, const TreeWidgetView* view) const;
    QList<QModelIndex> indexesAtDepth(const TreeWidgetModel* model, int depth) const;
    void changeIndentation(const QModelIndex& index, bool grow);
    int deepestOpenLevel(const TreeWidgetView* view) const;
    void applyIndentationLayout(TreeWidgetView* view);
    TreeWidgetView* viewOfItem(const TreeWidgetItem* item) const;
    // The walks over every row (fitting the name and size columns, laying
    // out the view to scroll to a row) run once per turn of the event loop,
    // however many rows arrive or open in it: a tool that makes thousands of
    // structures would otherwise walk the whole tree once per structure.
    void fitColumnsSoon();
    void scrollToSoon(TreeWidgetView* view, const QModelIndex& index);

protected:
    // A view that grows or shrinks (a panel opened, the window resized)
    // shares its new width between the name and the size again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    QMap<TreeWidgetModel*, TreeWidgetView*> m_modelViews;
    QMap<TreeWidgetView*, TreeWidgetColorDelegate*> m_colorDelegates;
    QMap<TreeWidgetView*, TreeWidgetCheckboxDelegate*> m_visibilityDelegates;
    QMap<TreeWidgetView*, TreeWidgetCheckboxDelegate*> m_clippingDelegates;
    QMap<TreeWidgetView*, TreeWidgetTransparencyDelegate*> m_transparencyDelegates;
    QMap<TreeWidgetView*, TreeWidgetNameDelegate*> m_nameDelegates;
    QMap<TreeWidgetView*, TreeWidgetSizeDelegate*> m_sizeDelegates;
    QMap<int, TreeWidgetModel*> m_categoryModels;
    QList<TreeWidgetView*> m_views;
    KRV_ResourceManager* m_resources = nullptr;
    krv::CaseLayer* m_caseLayer = nullptr;
    QList<QMetaObject::Connection> m_layerConnections;
    std::unique_ptr<TreeWidgetAttributeSet> m_attributes;
    std::vector<std::unique_ptr<TreeWidgetAttribute>> m_ownedAttributes;
    StructureTreeCommands* m_mainWindow;
    kernel::MedicalCaseRecordModule* m_module = nullptr;
    std::unique_ptr<StructureSizeCounter> m_counter;
    // While updateItems refreshes rows: the sizes that updateItem would
    // write, per model, written afterwards in one walk.
    QHash<TreeWidgetModel*, QHash<kernel::CRSegmentedStructure*, double>>* m_gatheredSizes = nullptr;
    QMap<TreeWidgetView*, int> m_batchDepth;        // nesting of open batches per view
    QMap<TreeWidgetView*, int> m_batchStartLevel;   // deepest open level when the batch began
    bool m_fitPending = false;
    QVector<QPair<QPointer<TreeWidgetView>, QPersistentModelIndex>> m_scrollPending;
};
