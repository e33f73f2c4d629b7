#pragma once

#include <QList>
#include <QString>

#include "io/RawImportOptions.h"
#include "widgets/KRV_Dialog.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace vorl {
class ImageDataset;
}

namespace krv {

// A remembered choice of the raw import dialog.
struct RawImportHistoryEntry {
    QString fileName;
    RawImportOptions options;
};

// The reading options of one raw file: checks as the user types that the
// file holds the chosen voxels, and restores what was used for the same
// file before (the last ten files, in the settings group "RawImportDialog").
class RawImportDialog : public KRV_Dialog {
    Q_OBJECT
public:
    explicit RawImportDialog(QWidget* parent = nullptr);

    void setFileName(const QString& fileName);
    // Shows the options' voxel spacing and keeps it from being edited.
    void lockSpacing(const RawImportOptions& options);
    RawImportOptions options() const;
    void retranslate() override;

    static QList<RawImportHistoryEntry> loadHistory();
    static void saveHistory(const QList<RawImportHistoryEntry>& history);

public slots:
    void updateUi();
    void accept() override;

private:
    QString fileName;
    QString displayName;
    qint64 fileSize = 0;

    QLabel* fileLabel;
    QLabel* statusLabel;
    QLabel* voxelSizeLabel;
    QLabel* sizeAxisLabels[3];
    QSpinBox* offsetBox;
    QComboBox* typeBox;
    QComboBox* byteOrderBox;
    QSpinBox* countBoxes[3];
    QDoubleSpinBox* sizeBoxes[3];
    QDialogButtonBox* buttons;
    QList<QLabel*> formLabels;
};

// Asks for the options of a raw file. On OK the format word becomes "raw;"
// and the option text (with a reference dataset: its whole embedding) and
// the result is true; Cancel leaves the word as it was.
bool askRawImportOptions(const QString& fileName, QString& formatWord, const vorl::ImageDataset* reference,
                         const QString& title, QWidget* parent);
bool askRawImportOptions(const QString& fileName, QString& formatWord, const QString& title, QWidget* parent);

}  // namespace krv
