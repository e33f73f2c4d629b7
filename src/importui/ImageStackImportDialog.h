#pragma once

#include <QStringList>

#include <memory>
#include <vector>

#include "widgets/KRV_Dialog.h"

class QLabelButton;
class QSpacerItem;

namespace Ui {
class ImageStackImportDialog;
}

namespace krv {

class ImageStackImportOptions;

// Finds the slice files of a picture stack from one picked file: the runs
// of digits in its base name are the candidate numbers, the run that numbers
// the most files of the folder (compared without regard to case) is taken,
// and the user may click another. Shows the range found, the voxel size and
// the volume's size; OK only for a volume of at least one byte. The folder
// is listed once per scan and the picture headers are probed on a few
// threads while the window keeps painting, so a folder of thousands of
// pictures does not freeze it.
class ImageStackImportDialog : public KRV_Dialog {
    Q_OBJECT
public:
    struct NumberBlock {
        QString prefix;
        QString suffix;
        QString digits;
        int count = 0;
    };

    explicit ImageStackImportDialog(QWidget* parent = nullptr);
    ~ImageStackImportDialog() override;

    void setFileName(const QString& fileName);
    void setFixedVoxelSpacing(const ImageStackImportOptions& options);
    void fillOptions(ImageStackImportOptions& options) const;
    void retranslate() override;

    // For tests and callers that show what was found.
    const std::vector<NumberBlock>& numberBlocks() const { return blocks; }
    int selectedNumberBlock() const { return selectedBlock; }
    const QStringList& stackFiles() const { return files; }

public slots:
    void updateUI();
    void updateNumberBlock();
    void setToMaximumInterval();

private:
    void detectNumberBlock();
    void scanStack();
    void buildFileNameLabels();
    void setRangeControlsDisabled(bool disabled);
    int sliceNumberAt(int index) const;
    QStringList matchingFiles(const QString& head, int digits, const QString& tail) const;
    qint64 volumeBytes() const;
    QString volumeSizeText() const;

    std::unique_ptr<Ui::ImageStackImportDialog> ui;
    QString fileName;
    QString extension;
    QStringList folderFiles;
    int width = 1;
    int height = 1;
    int minimalIndexFound = 0;
    int maximalIndexFound = 0;
    int numberCount = 0;
    int sliceCount = 1;
    QString suffix;
    QString prefix;
    int selectedBlock = -1;
    QSpacerItem* spacer = nullptr;
    std::vector<NumberBlock> blocks;
    std::vector<QLabelButton*> labels;
    int type = 1;
    QStringList files;
};

}  // namespace krv
