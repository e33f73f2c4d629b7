/*
 * Shows and edits the properties of one structure: appearance on a general page, texts and images
 * on a description page. Changes to colour, transparency and visibility go through applyProperties
 * at once, while the rest waits for ok(); cancel() puts the stored values back. The tabs are
 * rebuilt from the page list by updatePages, so changes to that list show only after it has run.
 * Description texts are collected per language as the combo box changes. The constructor leaves
 * labels and tool tips empty, so retranslate has to run before the dialog is shown.
 */
#include "structuretrees/KRVStandardStructurePropertiesDialog.h"

#include "pictures/ImageListWidget.h"
#include "structuretrees/OpacityIndicator.h"
#include "structuretrees/TransparencyLevelWidget.h"

#include "app/ProgramParts.h"
#include "app/services/LocalizationControl.h"
#include "widgets/ButtonPictures.h"
#include "widgets/ColorWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using krv::OpacityIndicator;

namespace {

// The object name is more than a label: the constructor and retranslate find the buttons by it.
// The two dynamic properties are there for style sheet selectors.
QToolButton* linkButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(40, 30);
    b->setIconSize(QSize(31, 21));
    b->setProperty("LayoutType", QStringLiteral("MultiButton"));
    b->setProperty("Type", QStringLiteral("ButtonGroup"));
    return b;
}

}  // namespace

// Builds the widgets first, then fills and connects them, and at the end loads the stored values
// with signals blocked, so that construction does not run the apply slots.
KRVStandardStructurePropertiesDialog::KRVStandardStructurePropertiesDialog(QWidget* parent)
    : KRV_Dialog(parent), m_toolTipTimer(new QTimer(this))
{
    if (contentWidget->objectName().isEmpty())
        contentWidget->setObjectName(QStringLiteral("KRVStandardStructurePropertiesDialog"));
    resize(354, 296);
    setWindowModality(Qt::ApplicationModal);
    auto* grid = new QGridLayout(contentWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(9, 0, 9, 9);
    auto* main = new QFrame(contentWidget);
    main->setObjectName(QStringLiteral("mainPanel"));
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setSpacing(2);
    mainLayout->setContentsMargins(0, 4, 0, 0);
    auto* header = new QFrame(main);
    header->setObjectName(QStringLiteral("headerPanel"));
    header->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* headerLayout = new QHBoxLayout(header);
    m_itemType = new QLabel(header);
    m_itemType->setObjectName(QStringLiteral("itemType"));
    m_nameEdit = new QLineEdit(header);
    m_nameEdit->setObjectName(QStringLiteral("itemName"));
    headerLayout->addWidget(m_itemType);
    headerLayout->addWidget(m_nameEdit);
    mainLayout->addWidget(header);
    m_tabs = new QTabWidget(main);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setProperty("Type", QStringLiteral("DialogTabW"));
    mainLayout->addWidget(m_tabs);

    // Created without a parent; the tab widget takes the page over in addTab, and the destructor
    // deletes it if no tab holds it at the end.
    m_generalPage = new QWidget;
    m_generalPage->setObjectName(QStringLiteral("tabGeneral"));
    m_generalPage->setProperty("Type", QStringLiteral("DialogTab"));
    m_generalGrid = new QGridLayout(m_generalPage);
    m_generalGrid->setObjectName(QStringLiteral("gridLayout_3"));
    m_generalGrid->setVerticalSpacing(12);
    // The labels get no text here and no member: retranslate looks them up by these names and
    // fills them.
    auto label = [this](const char* name, int row) {
        auto* l = new QLabel(m_generalPage);
        l->setObjectName(QString::fromLatin1(name));
        m_generalGrid->addWidget(l, row, 0);
    };
    label("labelVisibility", 4);
    label("labelColor", 5);
    label("labelTransparency", 6);
    m_visibility = new QCheckBox(m_generalPage);
    m_visibility->setObjectName(QStringLiteral("valueVisibility"));
    m_generalGrid->addWidget(m_visibility, 4, 1);
    m_color = new ColorWidget(m_generalPage);
    m_color->setObjectName(QStringLiteral("valueColor"));
    m_color->setFixedSize(13, 13);
    m_generalGrid->addWidget(m_color, 5, 1);
    m_transparency = new TransparencyLevelWidget(m_generalPage, 1);
    m_transparency->setObjectName(QStringLiteral("valueTransparency"));
    m_generalGrid->addWidget(m_transparency, 6, 1);
    // This vertically stretching spacer pushes the rows to the top. setExtraRows recognises it by
    // that stretch, so a second one on this grid could be mistaken for it; the next spacer
    // stretches sideways only.
    m_generalGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);
    m_generalGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 2);

    m_descriptionPage = new QWidget;
    m_descriptionPage->setObjectName(QStringLiteral("tabDescription"));
    m_descriptionPage->setProperty("Type", QStringLiteral("DialogTab"));
    auto* descriptionGrid = new QGridLayout(m_descriptionPage);
    auto* splitter = new QSplitter(Qt::Horizontal, m_descriptionPage);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(0);
    descriptionGrid->addWidget(splitter, 0, 0);
    auto* editorPart = new QWidget(splitter);
    editorPart->setObjectName(QStringLiteral("layoutWidget"));
    auto* editorLayout = new QVBoxLayout(editorPart);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    auto* linkGrid = new QGridLayout;
    linkGrid->setHorizontalSpacing(0);
    auto* languageLabel = new QLabel(editorPart);
    languageLabel->setObjectName(QStringLiteral("descriptionLanguageLabel"));
    m_language = new QComboBox(editorPart);
    m_language->setObjectName(QStringLiteral("descriptionLanguageComboBox"));
    m_language->setMinimumWidth(80);
    linkGrid->addWidget(languageLabel, 0, 0, 1, 3);
    linkGrid->addWidget(m_language, 0, 3, 1, 4);
    // The names, the insert methods and the pictures form parallel arrays: entry i of each belongs
    // to the same button. A new link needs an entry in all three and a higher loop bound.
    const char* links[] = {"buttonLinkProject", "buttonLinkSegmentation", "buttonLinkAnnotation",
                           "buttonLinkSurfaceModel", "buttonLinkView", "buttonLinkImage", "buttonLink"};
    void (KRVStandardStructurePropertiesDialog::*inserts[])() = {
        &KRVStandardStructurePropertiesDialog::insertProjectLink,
        &KRVStandardStructurePropertiesDialog::insertSegmentationLink,
        &KRVStandardStructurePropertiesDialog::insertAnnotationLink,
        &KRVStandardStructurePropertiesDialog::insertSurfaceModelLink,
        &KRVStandardStructurePropertiesDialog::insertViewLink,
        &KRVStandardStructurePropertiesDialog::insertImageLink,
        &KRVStandardStructurePropertiesDialog::insertLink};
    // The style sheets picture none of these, so they carry their own.
    using buttonpictures::Picture;
    const Picture pictures[] = {Picture::Projects, Picture::ToMask, Picture::Annotation, Picture::ToModel,
                                Picture::Camera,   Picture::Image,  Picture::Link};
    for (int i = 0; i < 7; ++i) {
        QToolButton* b = linkButton(editorPart, links[i]);
        b->setIcon(buttonpictures::pictureOf(pictures[i]));
        linkGrid->addWidget(b, 1, i);
        connect(b, &QToolButton::clicked, this, inserts[i]);
    }
    // The buttons form one joined strip, so only the outer ends of the first and last button are
    // rounded.
    editorPart->findChild<QToolButton*>("buttonLinkProject")->setProperty("RoundBorderLeft", true);
    editorPart->findChild<QToolButton*>("buttonLinkImage")->setProperty("RoundBorderRight", false);
    editorPart->findChild<QToolButton*>("buttonLink")->setProperty("RoundBorderLeft", false);
    editorPart->findChild<QToolButton*>("buttonLink")->setProperty("RoundBorderRight", true);
    editorLayout->addLayout(linkGrid);
    m_description = new QPlainTextEdit(editorPart);
    m_description->setObjectName(QStringLiteral("descriptionBox"));
    editorLayout->addWidget(m_description);
    splitter->addWidget(editorPart);
    m_imageList = new ImageListWidget(splitter);
    m_imageList->setObjectName(QStringLiteral("imageList"));
    splitter->addWidget(m_imageList);
    splitter->setSizes({252, 126});

    // The titles given here are provisional. Both pages start as tabs, and the first updatePages
    // removes the description page unless showDescriptionTab has run before.
    m_tabs->addTab(m_generalPage, QStringLiteral("General"));
    m_tabs->addTab(m_descriptionPage, QStringLiteral("Description"));
    grid->addWidget(main, 0, 0);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, contentWidget);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->setProperty("Type", QStringLiteral("ButtonBox"));
    grid->addWidget(m_buttons, 1, 0);
    setTitle(tr("Structure Properties"));

    // The item data, 0 or 1, is the language number used as key of the descriptions. The items are
    // added before the combo box is connected, because adding the first one changes the current
    // index and would otherwise run loadDescriptionSlot.
    m_language->addItem(tr("English"), 0);
    m_language->addItem(tr("German"), 1);
    m_okButton = m_buttons->button(QDialogButtonBox::Ok);
    m_cancelButton = m_buttons->button(QDialogButtonBox::Cancel);
    connect(m_cancelButton, &QPushButton::clicked, this, &KRVStandardStructurePropertiesDialog::cancel);
    connect(m_okButton, &QPushButton::clicked, this, &KRVStandardStructurePropertiesDialog::ok);
    connect(m_tabs, &QTabWidget::currentChanged, this, &KRVStandardStructurePropertiesDialog::notifyAboutTabChange);
    connect(m_color, &ColorWidget::valueChanged, this, &KRVStandardStructurePropertiesDialog::applyColor);
    connect(m_transparency, &TransparencyLevelWidget::transparencyChanged, this,
            &KRVStandardStructurePropertiesDialog::applyTransparency);
    connect(m_visibility, &QCheckBox::stateChanged, this, &KRVStandardStructurePropertiesDialog::applyVisibility);
    connect(m_language, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &KRVStandardStructurePropertiesDialog::loadDescriptionSlot);
    m_toolTipTimer->setSingleShot(true);
    connect(m_toolTipTimer, &QTimer::timeout, this, [] { QToolTip::hideText(); });
    m_tabs->setCurrentIndex(0);
    showEditors(true);
    // Titles are stored as functions, not as texts, so that updatePages gets them in the language
    // current at that moment.
    m_pages.append({m_generalPage, true, [] { return tr("#GeneralTabLabel", "General structure properties tab"); }});
    m_pages.append(
        {m_descriptionPage, false, [] { return tr("#DescriptionTabLabel", "Description editor tab"); }});
}

// The body runs before the base class deletes the child widgets, so the tab widget can still be
// asked which pages it holds.
KRVStandardStructurePropertiesDialog::~KRVStandardStructurePropertiesDialog()
{
    // Pages the tab widget does not hold at the end are still ours.
    for (const PageEntry& p : m_pages)
        if (m_tabs->indexOf(p.page) < 0)
            delete p.page;
}

// Puts the stored values into the editors. With true, the three appearance editors are silent and
// nothing is applied. With false, a changed value runs its apply slot, so the structure follows
// the editors.
void KRVStandardStructurePropertiesDialog::showEditors(bool blockAppearance)
{
    m_nameEdit->setText(m_storedName);
    const bool c = m_color->blockSignals(blockAppearance);
    const bool t = m_transparency->blockSignals(blockAppearance);
    const bool v = m_visibility->blockSignals(blockAppearance);
    m_color->setColor(m_storedColor);
    m_transparency->setLevel(unsigned(m_storedTransparency));
    m_visibility->setChecked(m_storedVisibility);
    // Restores the earlier blocking state instead of simply unblocking, in case a caller had
    // blocked the signals already.
    m_color->blockSignals(c);
    m_transparency->blockSignals(t);
    m_visibility->blockSignals(v);
}

// Sets all visible texts again and selects the program's language for the description. The lookups
// by object name are used without a null test, so the names must match those given in the
// constructor.
void KRVStandardStructurePropertiesDialog::retranslate()
{
    // This replaces a header set earlier, so setHeaderText has to be called after retranslate.
    m_itemType->setText(tr("ItemType"));
    m_itemType->setToolTip(tr("Type of the item"));
    m_nameEdit->setToolTip(tr("Name of the item"));
    findChild<QLabel*>("labelVisibility")->setText(tr("Visibility"));
    findChild<QLabel*>("labelColor")->setText(tr("Color"));
    findChild<QLabel*>("labelTransparency")->setText(tr("Transparency"));
    findChild<QLabel*>("descriptionLanguageLabel")->setText(tr("#DESCRIPTION_LANGUAGE"));
    const std::pair<const char*, const char*> tips[] = {
        {"buttonLinkImage", "#tooltipImage"}, {"buttonLinkSegmentation", "#tooltipSegmentation"},
        {"buttonLinkSurfaceModel", "#tooltipModel"}, {"buttonLinkProject", "#tooltipProject"},
        {"buttonLinkView", "#tooltipFoto"}, {"buttonLinkAnnotation", "#tooltipAnnotation"},
        {"buttonLink", "#tooltipLink"}};
    for (const auto& t : tips)
        findChild<QToolButton*>(t.first)->setToolTip(tr(t.second));
    // Rebuilding the tabs is what fetches the translated titles.
    updatePages();
    setTitle(tr("Structure Properties"));
    m_cancelButton->setText(tr("Cancel"));
    m_okButton->setText(tr("OK"));
    const krv::LocalizationControl* localization = krv::program::localizationControl();
    // Without a localization service the language is 0, the English entry.
    const int language = localization ? int(localization->language())
                             : 0;
    const int index = m_language->findData(language, Qt::UserRole);
    // The slot is called by hand below because the combo box sends no signal when the index stays
    // the same; blocking prevents a second run when it does change. A language without an entry
    // gives index -1, which clears the selection and makes the slot return at once.
    const bool blocked = m_language->blockSignals(true);
    m_language->setCurrentIndex(index);
    m_language->blockSignals(blocked);
    loadDescriptionSlot(index);
}

// Covers the name, the description and the images. The colour, transparency and visibility editors
// are not touched by this flag.
void KRVStandardStructurePropertiesDialog::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    m_nameEdit->setReadOnly(readOnly);
    m_description->setReadOnly(readOnly);
    m_imageList->setReadOnly(readOnly);
}

// A null case record empties the image list. After loading, the read-only state is handed on
// again, since setReadOnly returns early on an unchanged value and would not do it.
void KRVStandardStructurePropertiesDialog::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    m_caseRecord = caseRecord;
    if (!caseRecord) {
        m_imageList->clearTiles();
        return;
    }
    m_imageList->loadImages(caseRecord);
    m_imageList->setReadOnly(m_readOnly);
}

void KRVStandardStructurePropertiesDialog::setImageOwnerName(const QString& structureName)
{
    m_imageList->setNamePrefix(structureName);
}

// Signals stay live here, so editors whose value differs from the stored one also apply it.
// cancel() relies on this.
void KRVStandardStructurePropertiesDialog::showProperties()
{
    showEditors(false);
}

// Returns to the first tab and to the stored values without applying anything.
void KRVStandardStructurePropertiesDialog::resetProperties()
{
    m_tabs->setCurrentIndex(0);
    updatePages();
    showEditors(true);
}

// Only enters the page in the list; its tab appears with the next updatePages. The position counts
// hidden pages too: with the two built-in pages, 1 puts the new page between them, while -1 or 5
// puts it last. The dialog takes ownership, as the destructor deletes pages that no tab holds.
void KRVStandardStructurePropertiesDialog::insertPage(QWidget* page, std::function<QString()> title, int position)
{
    const PageEntry entry{page, true, std::move(title)};
    if (position < 0 || position > m_pages.size())
        m_pages.append(entry);
    else
        m_pages.insert(position, entry);
}

// Removes every listed page before adding the shown ones, so that the tab order follows the list
// even when a page was inserted in the middle. Removing a tab does not delete its page. The
// current tab changes on the way, so tabChanged can be emitted several times, also with a null
// widget while no tab is left.
void KRVStandardStructurePropertiesDialog::updatePages()
{
    for (const PageEntry& p : m_pages)
        if (int i = m_tabs->indexOf(p.page); i >= 0)
            m_tabs->removeTab(i);
    for (const PageEntry& p : m_pages)
        if (p.shown && m_tabs->indexOf(p.page) < 0)
            m_tabs->addTab(p.page, p.title());
}

// Appends rows to the general page or replaces cells of its last row. The first new row after
// construction is row 8, because the built-in rows end with the spacer's row 7; the spacer then
// moves to row 9.
void KRVStandardStructurePropertiesDialog::setExtraRows(const QList<ExtraRow>& rows)
{
    // The trailing vertical spacer stays the last row.
    QLayoutItem* spacer = nullptr;
    for (int i = 0; i < m_generalGrid->count(); ++i) {
        int row, column, rowSpan, columnSpan;
        m_generalGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QSpacerItem* s = m_generalGrid->itemAt(i)->spacerItem();
        if (s && s->expandingDirections() & Qt::Vertical) {
            // Taking an item shifts the indices of those after it, so the loop ends here.
            spacer = m_generalGrid->takeAt(i);
            break;
        }
    }
    for (const ExtraRow& r : rows) {
        if (r.newRow) {
            m_generalGrid->addWidget(r.widget, m_generalGrid->rowCount(), r.column, 1, r.columnSpan);
            continue;
        }
        // An entry without newRow goes into the row that is last at this moment, usually the one
        // made by the entry before it. The order of the list therefore matters.
        const int last = m_generalGrid->rowCount() - 1;
        for (int c = r.column; c < r.column + r.columnSpan; ++c) {
            if (QLayoutItem* old = m_generalGrid->itemAtPosition(last, c)) {
                // The item leaves the layout before its widget is deleted; otherwise the layout
                // would delete the item along with the widget, and the delete below would hit it a
                // second time. An item spanning several columns is found at its first cell and is
                // gone for the others.
                m_generalGrid->removeItem(old);
                delete old->widget();
                delete old;
            }
        }
        m_generalGrid->addWidget(r.widget, last, r.column, 1, r.columnSpan);
    }
    if (spacer)
        m_generalGrid->addItem(spacer, m_generalGrid->rowCount(), 0);
}

// Only marks the page as shown; updatePages has to follow for the tab to appear.
void KRVStandardStructurePropertiesDialog::showDescriptionTab()
{
    for (PageEntry& p : m_pages)
        if (p.page == m_descriptionPage)
            p.shown = true;
}

QString KRVStandardStructurePropertiesDialog::name() const
{
    return m_nameEdit->text();
}

QColor KRVStandardStructurePropertiesDialog::color() const
{
    return m_color->color();
}

int KRVStandardStructurePropertiesDialog::transparency() const
{
    return m_transparency->level();
}

// Converts the chosen level into the opacity value that belongs to it, where transparency() gives
// the bare level.
double KRVStandardStructurePropertiesDialog::transparencyValue() const
{
    return OpacityIndicator::levelValue(m_transparency->level());
}

bool KRVStandardStructurePropertiesDialog::visibility() const
{
    return m_visibility->isChecked();
}

// With no entry selected the conversion fails and language 0 is assumed.
int KRVStandardStructurePropertiesDialog::currentDescriptionLanguage() const
{
    bool ok = false;
    const int value = m_language->currentData(Qt::UserRole).toInt(&ok);
    return ok ? value : 0;
}

// The text on screen enters m_descriptions only when the language changes, so it is added to a
// copy here. With "a" stored for 0 and "b" being edited for 1, the result holds both, and the
// member stays as it was.
QMap<int, QString> KRVStandardStructurePropertiesDialog::descriptions() const
{
    QMap<int, QString> copy = m_descriptions;
    copy.insert(currentDescriptionLanguage(), m_description->toPlainText());
    return copy;
}

void KRVStandardStructurePropertiesDialog::setDescriptionText(const QString& text)
{
    m_description->setPlainText(text);
}

void KRVStandardStructurePropertiesDialog::setHeaderText(const QString& text)
{
    m_itemType->setText(text);
}

// An empty text means that there is nothing to report. The name clashes of all four kinds share
// one message, and a code without its own case gets the general one.
QString KRVStandardStructurePropertiesDialog::messageFor(int error)
{
    switch (error) {
    case NoError:
    case Unchanged: return QString();
    case MaskNameNotUnique:
    case MeshNameNotUnique:
    case MaterialNameNotUnique:
    case AnnotationNameNotUnique: return tr("Accepting not possible. The name is not unique.");
    case NameEmpty: return tr("Accepting not possible. The name must not be empty.");
    case TextureMissing: return tr("A texture image needs to be loaded.");
    case NormalMapMissing: return tr("A normal map image needs to be loaded.");
    default: return tr("Error while applying properties.");
    }
}

bool KRVStandardStructurePropertiesDialog::isMessageShown() const
{
    return m_toolTipTimer->isActive();
}

// Applies everything and closes only on success. Unchanged also closes, but without
// datasetModified, so the data is not reported as changed for nothing. After an error the dialog
// stays open with the collected descriptions intact, and the message shows for 3000 ms.
void KRVStandardStructurePropertiesDialog::ok()
{
    const StructurePropertiesError r = applyProperties(ChangeAll);
    if (r == NoError || r == Unchanged) {
        m_descriptions.clear();
        if (r != Unchanged)
            emit datasetModified();
        // Set before closing, so that a reject() arriving from now on does not run cancel() and
        // undo what was just applied.
        m_closing = true;
        accept();
        return;
    }
    m_lastMessage = messageFor(r);
    m_toolTipTimer->stop();
    m_toolTipTimer->start(3000);
    QToolTip::showText(QCursor::pos(), m_lastMessage, this);
}

// The stored values go back into the editors first, which applies those that differ, and then
// RestoreAppearance is applied. The collected descriptions are dropped. It calls QDialog::reject
// directly, since the override would lead back here.
void KRVStandardStructurePropertiesDialog::cancel()
{
    showProperties();
    applyProperties(RestoreAppearance);
    m_descriptions.clear();
    m_closing = true;
    QDialog::reject();
}

void KRVStandardStructurePropertiesDialog::reject()
{
    // Escape undoes the live appearance changes as Cancel does.
    if (!m_closing)
        cancel();
    else
        QDialog::reject();
}

// Applies before emitting, so that receivers of the signal meet the new colour. The result is not
// examined; errors are reported by ok() alone.
void KRVStandardStructurePropertiesDialog::applyColor()
{
    applyProperties(ChangeColor);
    emit structureColorChanged();
}

void KRVStandardStructurePropertiesDialog::applyTransparency()
{
    applyProperties(ChangeTransparency);
    emit structureTransparencyChanged();
}

void KRVStandardStructurePropertiesDialog::applyVisibility()
{
    applyProperties(ChangeVisibility);
}

// Passes on the page itself instead of its index, because indices shift when pages are inserted or
// hidden.
void KRVStandardStructurePropertiesDialog::notifyAboutTabChange()
{
    emit tabChanged(m_tabs->currentWidget());
}

// Saves the text of the language shown so far, then shows that of the new one. Switching from
// English to German stores the editor text under 0, then looks up 1, and loadDescription is asked
// if nothing is stored there.
void KRVStandardStructurePropertiesDialog::loadDescriptionSlot(int index)
{
    if (index < 0)
        return;
    // The combo box already holds the new language here, so the old one must come from
    // m_shownLanguage. A value other than 0 or 1 means that the editor text belongs to no language
    // yet and must not be stored.
    if (m_shownLanguage == 0 || m_shownLanguage == 1)
        m_descriptions.insert(m_shownLanguage, m_description->toPlainText());
    const int language = currentDescriptionLanguage();
    const QString stored = m_descriptions.value(language);
    if (!stored.isEmpty())
        m_description->setPlainText(stored);
    else
        loadDescription(language);
    // Updated last, since the saving step above needs the previous value.
    m_shownLanguage = language;
}

// Inserts at the cursor and replaces a selection. The cursor is a copy, but it edits the document
// itself.
void KRVStandardStructurePropertiesDialog::insertText(const QString& text)
{
    m_description->textCursor().insertText(text);
}

// Like the link methods below, inserts a pattern to be overwritten: a quoted label, a colon and a
// quoted target, whose prefix tells the kind of target. The pattern goes through tr(), so a
// translation may change the placeholder words but has to keep the prefix.
void KRVStandardStructurePropertiesDialog::insertLink()
{
    insertText(tr("\"LinkText\":\"http://\""));
}

void KRVStandardStructurePropertiesDialog::insertProjectLink()
{
    insertText(tr("\"LinkText\":\"project:ProjectName\""));
}

void KRVStandardStructurePropertiesDialog::insertSegmentationLink()
{
    insertText(tr("\"LinkText\":\"segmentation:SegmentationName\""));
}

void KRVStandardStructurePropertiesDialog::insertSurfaceModelLink()
{
    insertText(tr("\"LinkText\":\"model:ModelName\""));
}

void KRVStandardStructurePropertiesDialog::insertAnnotationLink()
{
    insertText(tr("\"LinkText\":\"annotation:AnnotationName\""));
}

void KRVStandardStructurePropertiesDialog::insertViewLink()
{
    // The description pane resolves "photo:" targets to snapshots; a "view:"
    // one would be handed on as a web address.
    insertText(tr("\"LinkText\":\"photo:ViewName\""));
}

// Images have a form of their own: the keyword comes first and stands outside the quotes, and
// there is no label.
void KRVStandardStructurePropertiesDialog::insertImageLink()
{
    insertText(tr("image:\"ImageName\""));
}

#include "moc_KRVStandardStructurePropertiesDialog.cpp"
