#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ImageLabel;
class QGridLayout;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
namespace kernel {
class MedicalCaseRecord;
}

// The strip of description images beside a structure's description: an add
// button and the project's pictures as tiles in a grid whose column count
// follows the width. Adding and deleting change the project at once.
// clearTiles() only empties the strip (the dialog losing its project must
// not delete the project's pictures); removeAllImages() deletes them.
class ImageListWidget : public QWidget {
    Q_OBJECT
public:
    explicit ImageListWidget(QWidget* parent = nullptr);
    ~ImageListWidget() override;

    void setNamePrefix(const QString& prefix) { m_prefix = prefix; }
    QString namePrefix() const { return m_prefix; }
    void loadImages(kernel::MedicalCaseRecord* caseRecord);
    void removeAllImages();
    void clearTiles();
    void setReadOnly(bool readOnly);
    virtual void retranslate();

    void addImageLabel(const QImage& picture, const QString& name);
    void layoutImages(bool force);
    const QList<ImageLabel*>& tiles() const { return m_tiles; }
    int columnCount() const { return m_columns; }
    QToolButton* addButton() const { return m_add; }
    QGridLayout* grid() const { return m_grid; }

public slots:
    void addNewImage();
    void deleteImage(ImageLabel* label);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void takeSpacer();
    void putSpacer();

    QList<ImageLabel*> m_tiles;
    QString m_prefix;
    int m_columns = 0;
    QToolButton* m_add = nullptr;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_column = nullptr;
    QSpacerItem* m_spacer = nullptr;
};
