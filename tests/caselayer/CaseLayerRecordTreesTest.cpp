// The record trees' own edits made by the case layer: each operation's
// record afterwards and the sent it sent, and operations on what the
// record does not hold refused without a change or a signal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <functional>
#include <memory>

#include "caselayer/CaseLayer.h"
#include "kernel/CRAnnotationLeaf.h"
#include "kernel/CRDatasetLeaf.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "resources/KRV_ResourceManager.h"
#include "support/RecordStoreOf.h"

namespace {

using krv::CaseLayer;

// Creates the application on first use and reuses it afterwards. QApplication keeps references to
// argc and argv, so they are static and stay valid as long as it exists.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "test_caselayer";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}

// Gives direct access to a group's entries, so the tests can build and read a tree without going
// through the layer under test.
kernel::ITListDataContainer* treeList(kernel::InformationTreeNode* element)
{
    return kernel::getTreeElementList(element)->getEntries();
}

// A missing element or name reads as "?", so an unexpected child shows up in the compared outline.
std::string entryName(kernel::CRTreeElement* element)
{
    kernel::ITStringAttribute* name = element ? kernel::getName(element) : nullptr;
    return name ? name->getValue() : std::string("?");
}

// "name(child,child),name": the names in list order.
std::string nameOutline(kernel::CRTreeElement* element)
{
    std::string text;
    kernel::ITListDataContainer* entries = treeList(element);
    for (int i = 0, n = int(entries->getChildCount()); i < n; ++i) {
        auto* child = dynamic_cast<kernel::CRTreeElement*>(entries->childAt(i));
        text += (i ? "," : "") + entryName(child);
        // A group keeps its parentheses even when empty: a new group N reads "N()", a new leaf n
        // just "n".
        if (child && child->isGroup())
            text += "(" + nameOutline(child) + ")";
    }
    return text;
}

// Annotations G (a, b) and c; datasets D (x) and y.
struct Trees {
    // Fills the record directly and not through the layer, so the setup sends no signals and the
    // log starts empty.
    Trees()
    {
        ensureApplication();
        layer.setRecordStore(&store);
        kernel::CRAnnotation* annotations = kernel::getAnnotationRoot(&record);
        g = add(annotations, new kernel::CRAnnotation(), "G");
        a = add(g, new kernel::CRAnnotationLeaf(), "a");
        b = add(g, new kernel::CRAnnotationLeaf(), "b");
        c = add(annotations, new kernel::CRAnnotationLeaf(), "c");
        kernel::CRDataset* datasets = kernel::getDatasetRoot(&record);
        d = add(datasets, new kernel::CRDataset("D"), "D");
        x = add(d, new kernel::CRDatasetLeaf("x"), "x");
        y = add(datasets, new kernel::CRDatasetLeaf("y"), "y");
        // Builds one slot per signal. An entry reads "added A N": the operation, A or D for the
        // tree, and the element's name at the moment of the signal, so a rename is logged with the
        // new name.
        const auto log = [this](const char* what) {
            return [this, what](int tree, kernel::CRTreeElement* element) {
                // Read while the signal runs: a removed node is still there.
                sent << QStringLiteral("%1 %2 %3")
                               .arg(what, tree == CaseLayer::AnnotationTree ? "A" : "D",
                                    QString::fromStdString(entryName(element)));
            };
        };
        QObject::connect(&layer, &CaseLayer::treeEntryAdded, log("added"));
        QObject::connect(&layer, &CaseLayer::treeEntryMoved, log("moved"));
        QObject::connect(&layer, &CaseLayer::treeEntryRemoved, log("removed"));
        QObject::connect(&layer, &CaseLayer::treeEntryChanged, log("changed"));
        // This signal comes on top of treeEntryChanged when a leaf gets a new caption. Colour,
        // visibility, transparency and descriptions do not send it, as the second test's log
        // shows.
        QObject::connect(&layer, &CaseLayer::annotationChanged, [this](kernel::CRAnnotationLeaf* leaf) {
            sent << QStringLiteral("rewritten A ") + QString::fromStdString(entryName(leaf));
        });
    }
    // Appends the element under exactly the name given. The layer's addTreeEntry differs: it turns
    // a dataset key already taken, x, into x_1.
    template <class T>
    T* add(kernel::CRTreeElement* group, T* element, const char* name)
    {
        kernel::getName(element)->setValue(name);
        treeList(group)->addChild(element);
        return element;
    }
    std::string annotations() { return nameOutline(kernel::getAnnotationRoot(&record)); }
    std::string datasets() { return nameOutline(kernel::getDatasetRoot(&record)); }

    // The declaration order matters: the store hands out the record and the layer is built on the
    // resources. Members are destroyed in reverse, so the layer goes before everything it points
    // to.
    kernel::MedicalCaseRecord record;
    RecordStoreOf store{[this] { return &record; }};
    KRV_ResourceManager resources{nullptr, nullptr};
    CaseLayer layer{&resources};
    kernel::CRAnnotation *g = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
    kernel::CRDataset *d = nullptr, *x = nullptr, *y = nullptr;
    QStringList sent;
};

constexpr int AnnTree = CaseLayer::AnnotationTree;
constexpr int DatTree = CaseLayer::DatasetTree;

// Runs each row on its own small record and compares the outlines of both trees and the exact
// sequence of signals. Captions and dataset sizes do not appear in an outline, so for those rows
// the signals are the evidence that something happened.
TEST(CaseLayerRecordTrees, EachOperationChangesTheRecordAsAskedAndSaysSoOrRefusesWithoutAChange)
{
    // The outlines of the untouched trees; a row that repeats one of them expects that tree to
    // keep its names and order.
    const std::string before = "G(a,b),c";
    const std::string datasetsBefore = "D(x),y";
    // Moves, renames, removals and property changes return an error text, so isEmpty() means the
    // layer took them; addTreeEntry returns the new element or null. A null parent stands for the
    // top level. A move index counts places after the entry has been taken out: moving a to 1 in
    // G(a,b) gives G(b,a). An index past the end, such as 99, appends.
    struct Case {
        const char* what;
        // True when the layer took the operation.
        std::function<bool(Trees&)> run;
        std::string annotations, datasets;
        QStringList sent;
    } cases[] = {
        {"a group at the top", [](Trees& t) { return t.layer.addTreeEntry(AnnTree, nullptr, "N", true) != nullptr; },
         "G(a,b),c,N()", datasetsBefore, {"added A N"}},
        {"a leaf standing on a leaf: its group",
         [](Trees& t) { return t.layer.addTreeEntry(AnnTree, t.a, "n", false) != nullptr; }, "G(a,b,n),c", datasetsBefore,
         {"added A n"}},
        {"a dataset whose key is taken", [](Trees& t) { return t.layer.addTreeEntry(DatTree, nullptr, "x", false) != nullptr; },
         before, "D(x),y,x_1", {"added D x_1"}},
        {"a group where the other tree's element stands",
         [](Trees& t) { return t.layer.addTreeEntry(AnnTree, t.x, "N", true) != nullptr; }, before, datasetsBefore, {}},
        {"a leaf out of its group to the front", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.a, nullptr, 0).isEmpty(); },
         "a,G(b),c", datasetsBefore, {"moved A a"}},
        {"down within its group", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.a, t.g, 1).isEmpty(); },
         "G(b,a),c", datasetsBefore, {"moved A a"}},
        {"past the end: appended", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.c, t.g, 99).isEmpty(); },
         "G(a,b,c)", datasetsBefore, {"moved A c"}},
        {"a group into itself", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.g, t.g, 0).isEmpty(); }, before,
         datasetsBefore, {}},
        {"into a leaf", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.c, t.a, 0).isEmpty(); }, before,
         datasetsBefore, {}},
        {"into the other tree", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.c, t.d, 0).isEmpty(); }, before,
         datasetsBefore, {}},
        {"the other tree's element", [](Trees& t) { return t.layer.moveTreeEntry(AnnTree, t.y, nullptr, 0).isEmpty(); },
         before, datasetsBefore, {}},
        {"a group with what it holds", [](Trees& t) { return t.layer.removeTreeEntry(AnnTree, t.g).isEmpty(); }, "c",
         datasetsBefore, {"removed A G"}},
        {"the root", [](Trees& t) {
             // The root is not an entry of its own tree, so it cannot be removed; clearTree
             // empties the tree and leaves the root in place.
             return t.layer.removeTreeEntry(AnnTree, kernel::getAnnotationRoot(&t.record)).isEmpty();
         },
         before, datasetsBefore, {}},
        {"a dataset through the annotations", [](Trees& t) { return t.layer.removeTreeEntry(AnnTree, t.x).isEmpty(); },
         before, datasetsBefore, {}},
        {"every entry", [](Trees& t) { return t.layer.clearTree(AnnTree), true; }, "", datasetsBefore,
         {"removed A G", "removed A c"}},
        {"a rename", [](Trees& t) { return t.layer.renameTreeEntry(AnnTree, t.a, "renamed").isEmpty(); }, "G(renamed,b),c",
         datasetsBefore, {"changed A renamed"}},
        {"a name XML cannot hold", [](Trees& t) {
             // XML 1.0 does not allow the control character U+0001. The rename is still accepted,
             // with U+FFFD stored in its place; the expected outline spells that out as its UTF-8
             // bytes EF BF BD.
             return t.layer.renameTreeEntry(DatTree, t.y, QStringLiteral("y") + QChar(1)).isEmpty();
         },
         before, "D(x),y\xEF\xBF\xBD", {"changed D y\xEF\xBF\xBD"}},
        {"a rename in the wrong tree", [](Trees& t) { return t.layer.renameTreeEntry(DatTree, t.a, "z").isEmpty(); }, before,
         datasetsBefore, {}},
        {"a group's name", [](Trees& t) {
             CaseLayer::AnnotationProperties p;
             p.name = QStringLiteral("H");
             return t.layer.setAnnotationProperties(t.g, p).isEmpty();
         },
         "H(a,b),c", datasetsBefore, {"changed A H"}},
        {"a caption", [](Trees& t) {
             // No name is set here, and the outline must still show c: a property left unset keeps
             // its stored value.
             CaseLayer::AnnotationProperties p;
             p.text = QStringLiteral("new caption");
             return t.layer.setAnnotationProperties(t.c, p).isEmpty();
         },
         before, datasetsBefore, {"changed A c", "rewritten A c"}},
        {"a dataset's size", [](Trees& t) { return t.layer.setDatasetInfo(t.x, "1 x 2 x 3", "Uint8").isEmpty(); },
         before, datasetsBefore, {"changed D x"}},
        {"a dataset group's size", [](Trees& t) { return t.layer.setDatasetInfo(t.d, "1 x 2 x 3", "").isEmpty(); },
         before, datasetsBefore, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record and log for each row, so rows do not depend on one another or on their
        // order.
        Trees t;
        const bool taken = c.run(t);
        // A row's signals also tell whether it should succeed: an empty list means refusal. A
        // success without a signal fails here, and so does a refusal reported as success.
        EXPECT_EQ(taken, !c.sent.isEmpty());
        EXPECT_EQ(t.annotations(), c.annotations);
        EXPECT_EQ(t.datasets(), c.datasets);
        EXPECT_EQ(t.sent, c.sent);
    }
}

// Looks at the property values, which the outlines cannot show. Properties set on group G must
// reach its leaves a and b, leave c alone and send one signal for the group, not one per leaf. The
// last part repeats operations with no record behind the layer.
TEST(CaseLayerRecordTrees, PropertiesReachEveryLeafBelowAGroupAndNothingWithoutACase)
{
    Trees t;
    // Set to true first, so that a false wrongly written to c would be noticed below.
    t.c->getChild<kernel::ITBoolAttribute>("Visibility")->setValue(true);
    CaseLayer::AnnotationProperties p;
    p.color = QColor(1, 2, 3, 4);
    p.visible = false;
    p.transparency = 0.25;
    // Passed to a group, a description must not make the call fail; the stored text is checked
    // only after the call on leaf a.
    p.descriptions.insert(QStringLiteral("de"), QStringLiteral("Beschreibung"));
    ASSERT_EQ(t.layer.setAnnotationProperties(t.g, p), "");
    for (kernel::CRAnnotation* leaf : {t.a, t.b}) {
        EXPECT_EQ(leaf->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{1, 2, 3, 4}}));
        EXPECT_FALSE(leaf->getChild<kernel::ITBoolAttribute>("Visibility")->getValue());
        EXPECT_EQ(leaf->getChild<kernel::ITDoubleAttribute>("Transparency")->getValue(), 0.25);
    }
    EXPECT_TRUE(t.c->getChild<kernel::ITBoolAttribute>("Visibility")->getValue()) << "outside the group";
    // A group holds no descriptions; an invalid colour changes nothing.
    CaseLayer::AnnotationProperties leafOnly;
    // A default QColor is invalid. Leaf a must keep 1, 2, 3, 4 from the group's call, while the
    // description in the same call is still stored.
    leafOnly.color = QColor();
    leafOnly.descriptions.insert(QStringLiteral("de"), QStringLiteral("Beschreibung"));
    ASSERT_EQ(t.layer.setAnnotationProperties(t.a, leafOnly), "");
    EXPECT_EQ(t.a->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{1, 2, 3, 4}}));
    EXPECT_EQ(t.a->getChild<kernel::CRDetailedDescription>("Description")->getDescription("de"), "Beschreibung");
    EXPECT_EQ(t.sent, QStringList({"changed A G", "changed A a"}));

    // No case open: nothing is made, moved or named.
    RecordStoreOf none{[] { return static_cast<kernel::MedicalCaseRecord*>(nullptr); }};
    // The layer now finds no record, but t.record still exists, so its outline can be read
    // afterwards to prove that nothing changed.
    t.layer.setRecordStore(&none);
    // Drops the two entries checked above, so the final check sees only signals sent without a
    // case.
    t.sent.clear();
    EXPECT_EQ(t.layer.addTreeEntry(AnnTree, nullptr, "N", true), nullptr);
    EXPECT_FALSE(t.layer.moveTreeEntry(AnnTree, t.a, nullptr, 0).isEmpty());
    EXPECT_FALSE(t.layer.renameTreeEntry(AnnTree, t.a, "z").isEmpty());
    // No result is read from this call; a wrong clearing would show in the outline or the log.
    t.layer.clearTree(AnnTree);
    EXPECT_EQ(t.annotations(), "G(a,b),c");
    EXPECT_TRUE(t.sent.isEmpty());
    // The store none is destroyed before t, so the layer has to point back to t's own store before
    // the test ends.
    t.layer.setRecordStore(&t.store);
}

}  // namespace
