// The annotation properties dialog: stored values, Cancel after a preview,
// renaming to a taken name, the caption row, the pictures' owner name and
// the texts the English catalogue gives its keys.
#include "annotations/AnnotationsPropertiesDialog.h"
#include "annotations/AnnotationsTreeItem.h"
#include "annotations/AnnotationsTreeWidget.h"
#include "annotations/AnnotationsTreeWrapper.h"

#include "actors/PointsActor.h"
#include "caselayer/CaseLayer.h"
#include "kernel/MedicalCaseRecord.h"
#include "pictures/ImageListWidget.h"
#include "resources/KRV_ResourceManager.h"
#include "structuretrees/TransparencyLevelWidget.h"
#include "support/RecordStoreOf.h"
#include "widgets/ColorWidget.h"

#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

#include <vtkProp.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <vector>

#include "AnnotationCaseRecord.h"

namespace {

using namespace annotationstest;

// Holds one record with two leaves at its root: row 0 is a red Distance captioned "caption", row 1
// a Path. The record goes to the wrapper last, once the store and the layer are in place. Members
// are destroyed in reverse order, so the wrapper goes first, while the widget, layer and record it
// works on still exist.
struct Fixture {
    Fixture()
    {
        root = kernel::getAnnotationRoot(&record);
        first = addLeaf(root, "first", "Distance", {{1, 0, 0, 1}}, {{255, 0, 0, 255}}, 0.9);
        first->getChild<kernel::ITStringAttribute>("AnnotationText")->setValue("caption");
        addLeaf(root, "second", "Path");
        layer.setRecordStore(&store);
        wrapper.setCaseLayer(&layer);
        wrapper.setCaseRecord(&record);
    }
    AnnotationsTreeItem* item(int i) { return dynamic_cast<AnnotationsTreeItem*>(widget.topLevelItem(i)); }
    // The wrapper makes the dialog for the tree's current row, so the row is made current first.
    // The caller owns the result, which is null if the wrapper returns nothing or a dialog of
    // another class.
    std::unique_ptr<AnnotationsPropertiesDialog> dialogFor(int i)
    {
        widget.setCurrentItem(item(i));
        return std::unique_ptr<AnnotationsPropertiesDialog>(
            dynamic_cast<AnnotationsPropertiesDialog*>(wrapper.createPropertiesDialog()));
    }
    kernel::MedicalCaseRecord record;
    CRAnnotation* root = nullptr;
    CRAnnotationLeaf* first = nullptr;
    // The lambda reads the record through this, so a Fixture must stay where it was built.
    RecordStoreOf store{[this] { return &record; }};
    KRV_ResourceManager resources{nullptr, nullptr};
    krv::CaseLayer layer{&resources};
    AnnotationsTreeWidget widget;
    AnnotationsTreeWrapper wrapper{&widget};
};

TEST(AnnotationsProperties, StoredTransparencyOpensAtItsLevel)
{
    // Pairs of stored value and expected level. They sit on both sides of each step: 0.34 still
    // opens at level 0 and 0.35 at 1, 0.67 at 1 and 0.68 at 2.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.34, 0}, {0.35, 1}, {0.67, 1}, {0.68, 2}, {1.0, 2}};
    for (const auto& [value, level] : cases) {
        Fixture f;
        // Written before the dialog is made, because what is tested is the level the dialog opens
        // with.
        f.first->getChild<kernel::ITDoubleAttribute>("Transparency")->setValue(value);
        auto dialog = f.dialogFor(0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->transparency(), level) << value;
    }
    Fixture f;
    // With no current row there is nothing to edit, and the wrapper returns null instead of an
    // empty dialog.
    f.widget.setCurrentItem(nullptr);
    EXPECT_EQ(f.wrapper.createPropertiesDialog(), nullptr);
}

TEST(AnnotationsProperties, CancelAfterAPreviewRestoresLeafRowAndActors)
{
    Fixture f;
    auto dialog = f.dialogFor(0);
    ASSERT_NE(dialog, nullptr);
    auto* colour = dialog->findChild<ColorWidget*>();
    // findChild returns the first check box it meets, and the test takes that one for the
    // visibility tick. Another check box placed ahead of it in the dialog would break this test.
    auto* visible = dialog->findChild<QCheckBox*>();
    ASSERT_TRUE(colour && visible);
    colour->setColor(QColor(0, 0, 255));
    // Emitted by hand, so the preview runs whether or not setColor() signals a change made by
    // code.
    emit colour->valueChanged(QColor(0, 0, 255));
    visible->setChecked(false);
    // The preview is already in the record while the dialog is open: red has become blue without
    // OK. Cancel therefore has to write the old values back, not merely drop the new ones.
    EXPECT_EQ(f.first->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{0, 0, 255, 255}}));
    EXPECT_FALSE(f.item(0)->actor(3)->GetVisibility());
    // Leaf, row and actor are checked one by one below, since restoring the record alone could
    // leave a blue swatch in the row or a hidden actor in the view.
    dialog->reject();
    EXPECT_EQ(f.first->getChild<kernel::ITVec4iAttribute>("Color")->getValue(), (std::array<int, 4>{{255, 0, 0, 255}}));
    EXPECT_TRUE(f.first->getChild<kernel::ITBoolAttribute>("Visibility")->getValue());
    EXPECT_EQ(f.item(0)->data(2, Qt::DecorationRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_TRUE(f.item(0)->actor(3)->GetVisibility());
}

TEST(AnnotationsProperties, ATakenOrEmptyNameIsRefusedAndOkWithoutChangesIsUnchanged)
{
    Fixture f;
    auto dialog = f.dialogFor(0);
    ASSERT_NE(dialog, nullptr);
    // Counts requests to redraw the tree. It stays 0 through the unchanged OK and the refused
    // names, and reaches 1 with the one rename that succeeds.
    int repaints = 0;
    QObject::connect(dialog.get(), &AnnotationsPropertiesDialog::annotationTreeUpdateNeeded, [&] { ++repaints; });
    EXPECT_EQ(dialog->applyProperties(), KRVStandardStructurePropertiesDialog::Unchanged);
    EXPECT_EQ(repaints, 0);
    auto* nameEdit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(nameEdit, nullptr);
    // The name of the other leaf in the same record. The refusal must leave the stored name as it
    // was.
    nameEdit->setText("second");
    EXPECT_EQ(dialog->applyProperties(), KRVStandardStructurePropertiesDialog::AnnotationNameNotUnique);
    EXPECT_EQ(kernel::getName(f.first)->getValue(), "first");
    // Three spaces count as empty too, so a length check alone would not do.
    for (const char* blank : {"", "   "}) {
        nameEdit->setText(blank);
        EXPECT_EQ(dialog->applyProperties(), KRVStandardStructurePropertiesDialog::NameEmpty) << blank;
        EXPECT_EQ(kernel::getName(f.first)->getValue(), "first") << blank;
    }
    EXPECT_EQ(repaints, 0);
    // The same dialog goes on working after its refusals: a free name is taken at the next
    // attempt.
    nameEdit->setText("third");
    EXPECT_EQ(dialog->applyProperties(), KRVStandardStructurePropertiesDialog::NoError);
    EXPECT_EQ(kernel::getName(f.first)->getValue(), "third");
    EXPECT_EQ(repaints, 1);
}

TEST(AnnotationsProperties, CaptionRowShowsTheTextReadOnlyExceptForPathsAndImagesTakeTheLeafName)
{
    Fixture f;
    auto distance = f.dialogFor(0);
    ASSERT_NE(distance, nullptr);
    // Pictures added to the description are registered under the annotation's name.
    EXPECT_EQ(distance->imageList()->namePrefix(), "first");
    // isHidden() tells whether the editor itself was hidden. isVisible() would be false here in
    // any case, as the dialog is never shown.
    EXPECT_FALSE(distance->captionEditor()->isHidden());
    EXPECT_TRUE(distance->captionEditor()->isReadOnly());
    EXPECT_EQ(distance->captionEditor()->toPlainText(), "caption");
    auto path = f.dialogFor(1);
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->captionEditor()->isHidden());
    EXPECT_TRUE(path->captionLabel()->isHidden());
    EXPECT_EQ(path->imageList()->namePrefix(), "second");
}

// A caption of millions of characters (an imported file's) opens at once,
// shown in part, and OK leaves the whole text as it was.
TEST(AnnotationsProperties, AHugeCaptionIsShownInPartAndKeptWhole)
{
    Fixture f;
    const std::string huge(2000000, 'X');
    f.first->getChild<kernel::ITStringAttribute>("AnnotationText")->setValue(huge);
    QElapsedTimer clock;
    clock.start();
    auto dialog = f.dialogFor(0);
    ASSERT_NE(dialog, nullptr);
    // Showing the dialog and handling its events belongs to the measured time, because laying out
    // and painting a long text happens there and not in the constructor.
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 10000);
    const QString shown = dialog->captionEditor()->toPlainText();
    // The limit covers the shown part together with the closing note, about one percent of the
    // 2000000 characters stored.
    EXPECT_LT(shown.size(), 21000);
    EXPECT_TRUE(shown.endsWith("(2000000 characters in all, shown in part)")) << shown.right(60).toStdString();
    EXPECT_TRUE(dialog->captionEditor()->isReadOnly());
    // The editor holds a shortened text that differs from the stored one. Were it compared or
    // written back on OK, the caption would be cut, so the result has to be Unchanged.
    EXPECT_EQ(dialog->applyProperties(), KRVStandardStructurePropertiesDialog::Unchanged);
    EXPECT_EQ(f.first->getChild<kernel::ITStringAttribute>("AnnotationText")->getValue(), huge);
}

TEST(AnnotationsProperties, KindNamesReadAsTheEnglishCatalogueShowsThem)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    // The last entry expects an empty string for NoAnnotation, so a key or a placeholder there
    // fails as well.
    const std::pair<AnnotationType, const char*> names[] = {
        {Distance, "Distance"},           {Angle, "Angle"},
        {Point, "Point"},                 {Text, "Text"},
        {Image, "Image"},                 {Arrow, "Arrow"},
        {EllipseArea, "Elliptic area"},   {RectangleArea, "Rectangular area"},
        {PolygonArea, "Polygonal area"},  {Path, "Path"},
        {AnyArea, "Area (all types)"},    {NoAnnotation, ""},
    };
    for (const auto& [kind, name] : names)
        EXPECT_EQ(AnnotationsTreeItem::kindName(kind), QString::fromUtf8(name)) << int(kind);
    QCoreApplication::removeTranslator(&english);
}

// The pages and link buttons carry keys; with the English catalogue loaded the
// user reads its texts, never a key.
TEST(AnnotationsProperties, TabsAndLinkButtonsReadAsTheEnglishCatalogueShowsThem)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/lang/KRV-Quorvane_en.qm")));
    QCoreApplication::installTranslator(&english);
    Fixture f;
    auto dialog = f.dialogFor(0);
    ASSERT_NE(dialog, nullptr);
    // The texts below are read as this call leaves them, with the catalogue already installed.
    dialog->retranslate();
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles.join(" | ").toStdString(), "Display | Description");
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("descriptionLanguageLabel"))->text().toStdString(),
              "Description Language: ");
    // Tool tips are compared letter for letter, so an edit to these catalogue entries has to be
    // repeated here.
    const std::pair<const char*, const char*> tips[] = {
        {"buttonLinkImage", "Add image URL template"}, {"buttonLinkSurfaceModel", "Add 3D model URL template"},
        {"buttonLinkView", "Add foto URL template"},   {"buttonLink", "Add external URL template"}};
    for (const auto& [button, tip] : tips)
        EXPECT_EQ(dialog->findChild<QToolButton*>(QString::fromLatin1(button))->toolTip().toStdString(), tip)
            << button;
    // No text and no picture from the style sheets: each link button shows a
    // picture of its own, none the same as another's.
    std::vector<QImage> pictures;
    for (const char* name : {"buttonLinkProject", "buttonLinkSegmentation", "buttonLinkAnnotation",
                             "buttonLinkSurfaceModel", "buttonLinkView", "buttonLinkImage", "buttonLink"}) {
        const QIcon icon = dialog->findChild<QToolButton*>(QString::fromLatin1(name))->icon();
        ASSERT_FALSE(icon.isNull()) << name << " shows a blank button";
        // Drawn at one fixed size, so that two icons can be compared pixel by pixel.
        const QImage picture = icon.pixmap(QSize(31, 21)).toImage();
        // Comparing with the earlier pictures only still covers each pair once: seven buttons give
        // 0+1+...+6 = 21 comparisons.
        for (const QImage& other : pictures)
            EXPECT_NE(picture, other) << name << " looks like another link button";
        pictures.push_back(picture);
    }
    QCoreApplication::removeTranslator(&english);
}

}  // namespace
