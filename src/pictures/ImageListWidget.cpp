/*
 * Shows the project's description images as a grid of tiles and carries additions and deletions
 * through to the picture store. New files are decoded, registered in the store and then shown
 * under the name the store gave them; stored pictures come in through loadImages. Both paths end
 * in addImageLabel, which wires the tile's delete request to deleteImage. The list of tiles is the
 * source for the grid, which layoutImages rebuilds from it, so the list has to be changed before
 * the layout is asked for.
 */
#include "pictures/ImageListWidget.h"

#include "caselayer/CaseEntries.h"
#include "pictures/ImageLabel.h"
#include "pictures/TextureImageDatabase.h"

#include "kernel/CRDescriptionImage.h"
#include "kernel/CRDescriptionImageDatabase.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/MedicalCaseRecord.h"
#include "widgets/KRV_FileDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// A picture file within the store's pixel cap; null for anything else.
QImage readPictureFile(const QString& path)
{
    QImageReader reader(path);
    return TextureImageDatabase::readWithinPixelCap(reader);
}

}  // namespace

ImageListWidget::ImageListWidget(QWidget* parent) : QWidget(parent)
{
    resize(126, 491);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumSize(126, 0);
    setMaximumSize(16777215, 16777215);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setMinimumWidth(126);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setProperty("LayoutType", QStringLiteral("Content"));
    // Created without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 111, 489);
    contents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(contents);
    frame->setLineWidth(0);
    frame->setProperty("LayoutType", QStringLiteral("Dialog"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(9, 9, 9, 9);
    m_column = new QVBoxLayout;
    m_add = new QToolButton(frame);
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_add->setIconSize(QSize(49, 49));
    m_add->setProperty("LayoutType", QStringLiteral("ControlButton"));
    m_add->setProperty("ButtonType", QStringLiteral("AddImageButton"));
    m_column->addWidget(m_add);
    m_grid = new QGridLayout;
    m_column->addLayout(m_grid);
    // Takes up the height left over, so button and grid stay at the top. It has to remain the last
    // item of the column.
    m_spacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addItem(m_spacer);
    frameLayout->addLayout(m_column);
    contentsLayout->addWidget(frame);
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    connect(m_add, &QToolButton::clicked, this, &ImageListWidget::addNewImage);
    retranslate();
}

ImageListWidget::~ImageListWidget()
{
    // The spacer is owned by the column while it is in it.
    if (m_column->indexOf(m_spacer) < 0)
        delete m_spacer;
}

void ImageListWidget::retranslate()
{
    for (ImageLabel* tile : m_tiles)
        tile->retranslate();
    m_add->setToolTip(tr("Add Image"));
}

void ImageListWidget::takeSpacer()
{
    // removeItem() gives the spacer back without deleting it, so putSpacer() can append the same
    // object. The index checks in both methods make repeated calls harmless.
    if (m_column->indexOf(m_spacer) >= 0)
        m_column->removeItem(m_spacer);
}

void ImageListWidget::putSpacer()
{
    if (m_column->indexOf(m_spacer) < 0)
        m_column->addItem(m_spacer);
}

void ImageListWidget::addNewImage()
{
    const QString filter = KRV_FileDialog::allFilesFilter() + QStringLiteral(";;") +
                           KRV_FileDialog::imageFilters().join(QStringLiteral(";;"));
    const QStringList paths =
        KRV_FileDialog::getOpenFileNames(this, tr("Open Image"), QString(), filter, nullptr, {});
    takeSpacer();
    for (const QString& path : paths) {
        const QImage picture = readPictureFile(path);
        // Unreadable files and those beyond the pixel cap are passed over; the remaining ones are
        // still added.
        if (picture.isNull())
            continue;
        kernel::InformationTreeNode* node = TextureImageDatabase::addImage(path, picture, m_prefix);
        // The caption comes from the node and not from the path, since the store may have changed
        // the name to keep it unique. deleteImage later hands this same name back to the store.
        if (const kernel::ITStringAttribute* name = node ? kernel::getName(node) : nullptr)
            addImageLabel(picture, QString::fromStdString(name->getValue()));
    }
    putSpacer();
}

void ImageListWidget::addImageLabel(const QImage& picture, const QString& name)
{
    auto* tile = new ImageLabel(this, picture, name);
    m_tiles.append(tile);
    connect(tile, &ImageLabel::deleteRequest, this, &ImageListWidget::deleteImage);
    // Forced, because one more tile usually leaves the column count as it was and the unforced
    // call would return early.
    layoutImages(true);
}

void ImageListWidget::layoutImages(bool force)
{
    // Each column takes 83 pixels after 50 are set aside: a width of 215 gives 165 / 83 = 1
    // column, 216 gives 166 / 83 = 2. Narrower strips still get one column, which also keeps the
    // divisions below from dividing by zero.
    const int columns = width() - 50 >= 83 ? (width() - 50) / 83 : 1;
    if (!force && columns == m_columns)
        return;
    m_columns = columns;
    // Deleting a layout item leaves its widget alive, so the tiles survive and are placed again
    // below.
    while (QLayoutItem* item = m_grid->takeAt(0))
        delete item;
    // Row by row: with two columns, index 3 lands in row 1, column 1.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
}

void ImageListWidget::deleteImage(ImageLabel* label)
{
    // Only a tile still in the list is deleted, so a second request from the same tile does not
    // reach the store.
    if (!label || !m_tiles.removeOne(label))
        return;
    TextureImageDatabase::removeImage(label->name());
    layoutImages(true);
    label->hide();
    // The request may come from the tile's own signal, so the tile must outlive this call; hiding
    // it makes it vanish at once.
    label->deleteLater();
}

void ImageListWidget::removeAllImages()
{
    // deleteImage takes the tile out of m_tiles, so the list shrinks with each pass and the loop
    // ends.
    while (!m_tiles.isEmpty())
        deleteImage(m_tiles.first());
}

void ImageListWidget::clearTiles()
{
    // Works on a copy so that m_tiles is already empty when the layout is rebuilt and holds no
    // tile awaiting deletion.
    const QList<ImageLabel*> tiles = m_tiles;
    m_tiles.clear();
    for (ImageLabel* tile : tiles) {
        tile->hide();
        tile->deleteLater();
    }
    layoutImages(true);
}

void ImageListWidget::loadImages(kernel::MedicalCaseRecord* caseRecord)
{
    kernel::CRDescriptionImageDatabase* images = caseRecord ? caseRecord->getImages() : nullptr;
    auto* list = images ? kernel::getDescriptionImageList(images) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries)
        return;
    takeSpacer();
    for (int i = 0, n = static_cast<int>(entries->getChildCount()); i < n; ++i) {
        auto* image = dynamic_cast<kernel::CRDescriptionImage*>(entries->childAt(i));
        const kernel::ITStringAttribute* name = image ? kernel::getName(image) : nullptr;
        if (!name)
            continue;
        const QString text = QString::fromStdString(name->getValue());
        bool shown = false;
        // Names already shown are skipped, so loading twice adds no second tile. Existing tiles
        // are kept; call clearTiles() first for a fresh strip.
        for (const ImageLabel* tile : m_tiles)
            shown = shown || tile->name() == text;
        if (shown)
            continue;
        const long value = krv::CaseEntries::resourceId(image);
        // The store takes an int, so an id that is negative or above INT_MAX is not passed on.
        // Such an entry still gets a tile with its caption and no picture.
        addImageLabel(value >= 0 && value <= INT_MAX ? TextureImageDatabase::resourceImage(static_cast<int>(value))
                                                     : QImage(),
                      text);
    }
    putSpacer();
}

void ImageListWidget::setReadOnly(bool readOnly)
{
    m_add->setVisible(!readOnly);
    for (ImageLabel* tile : m_tiles)
        tile->setReadOnly(readOnly);
}

void ImageListWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Unforced, so the grid is rebuilt only when the column count changes; from 216 to 298 pixels
    // it stays at two.
    layoutImages(false);
}

#include "moc_ImageListWidget.cpp"
