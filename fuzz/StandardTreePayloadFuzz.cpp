// The standard tree's drag payload on arbitrary bytes: the reader keeps only
// whole, first-seen identities, and a drop of any payload onto any item
// either moves live items of the widget or nothing, never making an item its
// own ancestor, losing or inventing an item, or letting the case record's
// list order part from the item order.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QMimeData>
#include <QSet>

#include "caselayer/CaseLayer.h"
#include "kernel/CRTreeElement.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "structuretrees/KRVStandardStructurePropertiesDialog.h"
#include "structuretrees/KRVStandardTreeItem.h"
#include "structuretrees/KRVStandardTreePayload.h"
#include "structuretrees/KRVStandardTreeWidget.h"
#include "structuretrees/KRVStandardTreeWrapper.h"
#include "support/RecordStoreOf.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::cerr << what << "\n";
    std::abort();
}

// The datasets tree of the record, changed through the layer.
class Wrapper : public KRVStandardTreeWrapper {
public:
    Wrapper(KRVStandardTreeWidget* w, kernel::MedicalCaseRecord* r, krv::CaseLayer* layer) : KRVStandardTreeWrapper(w)
    {
        setCaseLayer(layer);
        setCaseRecord(r);
    }
    int recordTree() const override { return krv::CaseLayer::DatasetTree; }
    KRVStandardTreeItem* newTreeItem() override { return new KRVStandardTreeItem; }
    KRVStandardStructurePropertiesDialog* createPropertiesDialog() override { return nullptr; }
};

QStringList itemKeys(QTreeWidgetItem* parent, KRVStandardTreeWidget& tree)
{
    QStringList keys;
    const int n = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        auto* item = static_cast<KRVStandardTreeItem*>(parent ? parent->child(i) : tree.topLevelItem(i));
        keys << QString::fromStdString(item->element()->getKey());
    }
    return keys;
}

QStringList recordKeys(kernel::InformationTreeNode* element)
{
    QStringList keys;
    for (const std::string& k : kernel::getTreeElementList(element)->getEntries()->getEntryOrder())
        keys << QString::fromStdString(k);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_standard_tree_payload";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;

    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QList<qint64> ids = KRVStandardTreePayload::decode(bytes);
    if (ids.size() > int(size / 8) || QSet<qint64>(ids.begin(), ids.end()).size() != ids.size())
        fail("decode kept a partial or repeated identity");

    // Groups G1 (a, G2 (b)) and leaf c; each input starts from this tree.
    kernel::MedicalCaseRecord record;
    RecordStoreOf store{[&record] { return &record; }};
    KRV_ResourceManager resources(nullptr, nullptr);
    krv::CaseLayer layer(&resources);
    layer.setRecordStore(&store);
    KRVStandardTreeWidget tree;
    Wrapper wrapper(&tree, &record, &layer);
    KRVStandardTreeItem* g1 = wrapper.addElement(nullptr, "G1", true);
    KRVStandardTreeItem* a = wrapper.addElement(g1, "a", false);
    KRVStandardTreeItem* g2 = wrapper.addElement(g1, "G2", true);
    KRVStandardTreeItem* b = wrapper.addElement(g2, "b", false);
    KRVStandardTreeItem* c = wrapper.addElement(nullptr, "c", false);
    const QList<QTreeWidgetItem*> items{g1, a, g2, b, c};

    // Bytes three and on are the payload; where the first byte is odd, each
    // eight-byte word names one of the items (or none) so that moves happen.
    QByteArray payload = bytes.mid(3);
    if (size > 0 && (data[0] & 1)) {
        QList<qint64> named;
        for (qint64 id : KRVStandardTreePayload::decode(payload)) {
            const int pick = int(quint64(id) % 6);
            named << (pick < 5 ? qint64(reinterpret_cast<quintptr>(items[pick])) : id);
        }
        payload = KRVStandardTreePayload::encode(named) + payload.right(payload.size() % 8);
    }
    QMimeData mime;
    mime.setData(KRVStandardTreePayload::mimeType(), payload);
    QTreeWidgetItem* onto = size > 1 && data[1] % 6 < 5 ? items[data[1] % 6] : nullptr;
    tree.dropMimeData(onto, size > 2 ? data[2] % 4 : 0, &mime, Qt::MoveAction);

    int count = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        ++count;
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            if (++depth > 5)
                fail("an item became its own ancestor");
    }
    if (count != 5)
        fail("items lost or made");
    if (itemKeys(nullptr, tree) != recordKeys(wrapper.rootElement()))
        fail("top level and record disagree");
    for (KRVStandardTreeItem* group : {g1, g2})
        if (itemKeys(group, tree) != recordKeys(group->element()))
            fail("group and record disagree");
    return 0;
}
