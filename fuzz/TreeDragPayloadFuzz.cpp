// Tree drag payloads on arbitrary bytes: the decoders must refuse or read
// them without reading past the data, and a structure tree model handed the
// payload as its own drag data must either refuse it unchanged or carry out
// a move that leaves its tree and the case record consistent.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <QCoreApplication>

#include "FuzzSupport.h"
#include "trees/AbstractTreeItemNode.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeWidgetAbstractModel.h"
#include "trees/TreeItemMimeData.h"
#include "trees/TreeTestSupport.h"
#include "trees/TreeWidgetModel.h"

#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/MedicalCaseRecord.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::cerr << what << "\n";
    std::abort();
}

// Every item's parent lists it, and the model answers for every row.
void checkTree(TreeWidgetModel& model, const QModelIndex& parent, int depth)
{
    if (depth > 64)
        fail("tree deeper than the fixture allows: a cycle");
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        TreeWidgetItem* item = model.itemOf(child);
        if (!item || item->row() != r || model.parent(child) != parent)
            fail("row and parent out of step");
        checkTree(model, child, depth + 1);
    }
}

// A generic tree whose items have a column count of their own: a leaf of 0
// columns as a drop parent must not divide by zero.
class Leaf : public AbstractTreeItem {
public:
    explicit Leaf(int columns) : m_columns(columns) {}
    int columnCount() const override { return m_columns; }
    QVariant data(int, int) const override { return QVariant(); }
    Qt::ItemFlags flags(int) const override { return Qt::ItemIsEnabled; }
    bool isSelectableColumn(int) const override { return true; }
    bool setData(int, const QVariant&, int) override { return false; }
    int checkState() const override { return 2; }
    void setCheckState(int) override {}
    QString name() const override { return QString(); }
    void setName(const QString&) override {}
    QColor color() const override { return QColor(); }
    void setColor(const QColor&) override {}
    int category() const override { return 3; }
    int kind() const override { return 0; }
    bool isGroup() const override { return false; }

private:
    int m_columns;
};

class Group : public AbstractTreeItemNode {
public:
    int columnCount() const override { return 2; }
    QVariant data(int, int) const override { return QVariant(); }
    Qt::ItemFlags flags(int) const override { return Qt::ItemIsEnabled; }
    bool isSelectableColumn(int) const override { return true; }
    bool setData(int, const QVariant&, int) override { return false; }
    int checkState() const override { return m_state; }
    void setCheckState(int state) override { m_state = state; }
    QString name() const override { return QString(); }
    void setName(const QString&) override {}
    QColor color() const override { return QColor(); }
    void setColor(const QColor&) override {}
    int category() const override { return 3; }
    int kind() const override { return 1; }
    bool isGroup() const override { return true; }
    bool holdsAttribute(kernel::InformationTreeAttribute*, bool) override { return true; }
    void detachAttribute(kernel::InformationTreeAttribute*, bool) override {}
    void attachAttribute(kernel::InformationTreeAttribute*, bool) override {}
    void applyCheckState(int state) override { m_state = state; }

private:
    int m_state = 0;
};

class GenericModel : public TreeWidgetAbstractModel {
public:
    bool acceptsRoot(kernel::InformationTreeNode*) const override { return true; }
    void createRootItem(kernel::InformationTreeNode*) override { root = new Group; }
};

void checkGeneric(const TreeWidgetAbstractModel& model, const QModelIndex& parent, int depth)
{
    if (depth > 16)
        fail("generic tree deeper than the fixture allows: a cycle");
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        if (model.parent(child) != parent)
            fail("generic row and parent out of step");
        checkGeneric(model, child, depth + 1);
    }
}

void addSeedPayload(void (*add)(const std::uint8_t*, std::size_t), const QByteArray& bytes, std::uint8_t mode)
{
    std::string seed(1, static_cast<char>(mode));
    seed.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    vorl::fuzz::addSeed(add, seed);
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t* data, std::size_t size))
{
    const qint64 pid = QCoreApplication::applicationPid();
    const QList<TreeDragPayload::Record> rows = {{0, 0, 1}, {0, 1, 1}, {1, 0, 2}};
    addSeedPayload(add, TreeDragPayload::encode(pid, "Mask", rows), 0);
    addSeedPayload(add, TreeDragPayload::encode(pid, "Mask", {}), 1);
    addSeedPayload(add, TreeDragPayload::encode(pid + 1, "Mesh", rows), 2);
    // A length prefix of 0x7FFFFFFF and an odd byte count after a good tag.
    QByteArray huge = TreeDragPayload::encode(pid, "Mask", {});
    huge.append("\x7f\xff\xff\xff\x00\x31", 6);
    addSeedPayload(add, huge, 0);
    QByteArray odd = TreeDragPayload::encode(pid, "Mask", {});
    odd.append("\x00\x00\x00\x03\x00\x31\x00", 7);
    addSeedPayload(add, odd, 0);
    // A record of two fields, and records that end off the stride of a row.
    QByteArray shortRecord = TreeDragPayload::encode(pid, "Mask", {});
    shortRecord.append("\x00\x00\x00\x02\x00\x31\x00\x00\x00\x02\x00\x32\x00\x00\x00\x02\x00\x3b", 18);
    addSeedPayload(add, shortRecord, 0);
    addSeedPayload(add, TreeDragPayload::encode(pid, "Mask", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}, {1, 0, 0}}), 0);
    // Rows picked from the fixture and dropped onto the generic tree's leaf
    // of no columns (mode bits 2 to 4 select it).
    addSeedPayload(add, QByteArray("\x01\x00\x02\x01\x03\x02", 6), 17);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    const qint64 pid = QCoreApplication::applicationPid();

    // The decoders alone.
    QStringList strings;
    if (TreeDragPayload::readStrings(bytes, &strings)) {
        for (const QString& s : strings) {
            if (s.size() * 2 > bytes.size())
                fail("a string longer than its payload");
        }
    }
    QStringList pieces;
    if (TreeDragPayload::readPieces(bytes, pid, "Mask", &pieces)) {
        for (const QString& piece : pieces)
            TreeDragPayload::parseRecord(piece, nullptr);
    }

    // Through a model, as its own payload. Mode bit 0 puts a live item's
    // address in, bit 1 a valid header in front.
    static treetest::Columns columns;
    kernel::MedicalCaseRecord record;
    auto* abdomen = treetest::addGroup(treetest::maskTop(record), "Abdomen");
    auto* kidneys = treetest::addGroup(abdomen, "Kidneys");
    treetest::addStructure(record, abdomen, "Liver");
    treetest::addStructure(record, kidneys, "Kidney");
    treetest::addStructure(record, treetest::maskTop(record), "Heart");
    TreeWidgetModel model(&columns.set, TreeWidgetItem::Mask);
    model.setCaseRecord(&record);
    QList<QModelIndex> all = model.groupIndexesBelow(model.rootIndex()) + model.structureIndexesBelow(model.rootIndex());
    if (mode & 1u) {
        QList<TreeDragPayload::Record> records;
        for (int i = 0; i + 1 < bytes.size() && records.size() < 24; i += 2) {
            const QModelIndex& pick = all.at(static_cast<uchar>(bytes[i]) % all.size());
            records.append({pick.row(), static_cast<uchar>(bytes[i + 1]) % 7,
                            (bytes[i + 1] & 0x40) ? quint64(static_cast<uchar>(bytes[i])) : pick.internalId()});
        }
        bytes = TreeDragPayload::encode(pid, "Mask", records);
    } else if (mode & 2u) {
        bytes.prepend(TreeDragPayload::encode(pid, "Mask", {}));
    }
    auto* payload = new TreeItemMimeData(&model);
    payload->setData(TreeDragPayload::mimeType(), bytes);
    const QModelIndex target = (mode >> 2) % 4 == 0 ? QModelIndex() : all.at((mode >> 4) % all.size());
    model.dropMimeData(payload, Qt::MoveAction, -1, -1, target);
    delete payload;
    checkTree(model, QModelIndex(), 0);
    // The record, rebuilt into a fresh model, shows every structure once.
    TreeWidgetModel again(&columns.set, TreeWidgetItem::Mask);
    again.setCaseRecord(&record);
    if (again.structureIndexesBelow(again.rootIndex()).size() != 3)
        fail("a drop lost or doubled a structure in the record");
    checkTree(again, QModelIndex(), 0);

    // The generic tree: groups A > B > (b, zero-column leaf), and c.
    GenericModel generic;
    generic.setRootNode(nullptr);
    auto* a = new Group;
    auto* b = new Group;
    generic.insertItem(a, QModelIndex());
    generic.insertItem(new Leaf(2), QModelIndex());
    generic.insertItem(b, generic.indexOf(a));
    generic.insertItem(new Leaf(2), generic.indexOf(b));
    auto* zero = new Leaf(0);
    generic.insertItem(zero, generic.indexOf(b));
    const QList<AbstractTreeItem*> items = {a, b, generic.rootNode()->child(1), b->child(0), zero};
    QByteArray genericBytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    if (mode & 1u) {
        QList<TreeDragPayload::Record> records;
        for (int i = 0; i + 1 < genericBytes.size() && records.size() < 12; i += 2) {
            const QModelIndex pick = generic.indexOf(items.at(static_cast<uchar>(genericBytes[i]) % items.size()));
            records.append({pick.row(), static_cast<uchar>(genericBytes[i + 1]) % 3, pick.internalId()});
        }
        genericBytes = TreeDragPayload::encode(pid, "Material", records);
    }
    auto* genericPayload = new TreeItemMimeData(&generic);
    genericPayload->setData(TreeDragPayload::mimeType(), genericBytes);
    generic.dropMimeData(genericPayload, Qt::MoveAction, -1, -1, generic.indexOf(items.at((mode >> 2) % items.size())));
    delete genericPayload;
    checkGeneric(generic, QModelIndex(), 0);
    return 0;
}
