#pragma once

#include "widgets/KRV_Dialog.h"

#include <QFileDialog>
#include <QImage>
#include <QStringList>

#include <functional>
#include <utility>

// The program's file choosing: thin wrappers of Qt's file dialogs, the rule
// that a proposed save location never leads into the program's own temporary
// folders, the image filters, and an image chooser that loads the picture. Every dialog
// goes through one replaceable function, so tests answer it without a window.
class KRV_FileDialog : public KRV_Dialog {
    Q_OBJECT
public:
    enum class Kind { ExistingDirectory, OpenFileName, OpenFileNames, SaveFileName };

    struct Request {
        Kind kind = Kind::OpenFileName;
        QWidget* parent = nullptr;
        QString caption;
        QString directory;
        QString filter;  // as Qt's dialogs take it
        QString* selectedFilter = nullptr;
        QFileDialog::Options options;
    };
    // Runs one file dialog; the chosen paths, empty when cancelled.
    using Backend = std::function<QStringList(const Request&)>;

    // Replaces the function that shows the dialogs; an empty one restores
    // Qt's dialogs. Returns the one installed before.
    static Backend setBackend(Backend backend);

    static QString allFilesFilter();
    static QStringList imageFilters();

    static QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = QString(),
                                        const QString& dir = QString(),
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);
    static QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString(),
                                   QString* selectedFilter = nullptr, QFileDialog::Options options = {});
    static QStringList getOpenFileNames(QWidget* parent = nullptr, const QString& caption = QString(),
                                        const QString& dir = QString(), const QString& filter = QString(),
                                        QString* selectedFilter = nullptr, QFileDialog::Options options = {});
    static QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = QString(),
                                   const QString& dir = QString(), const QString& filter = QString(),
                                   QString* selectedFilter = nullptr, QFileDialog::Options options = {});
    // Asks for an image file and loads it; an empty path and a null picture
    // when cancelled or when the file is no loadable picture.
    static std::pair<QString, QImage> getOpenImage(QWidget* parent = nullptr);

    // Where a save question given no folder starts: the folder its last
    // answer of the same caption went to in this run, else this folder (the
    // open project's; empty: Qt's choice).
    static void setStartFolder(const QString& folder);
    static QString startFolderFor(const QString& caption);

    // The save-location rule: a path in one of the program's own temporary
    // folders, or in a folder that cannot be written, moves to the documents
    // folder (documentsFolder empty: unchanged). A user's folder below the
    // system's temporary folder stays.
    static QString saveLocation(const QString& proposed, const QString& documentsFolder);
    // A chosen save name without a typed suffix takes the first suffix of the
    // chosen filter ("Projects (*.qvn)"). A typed suffix is one of the chosen
    // filter's or otherFilters' (all the dialog offered), or the suffix of a
    // known file type; other text after a dot is part of the name
    // ("case1.saved1" becomes "case1.saved1.qvn"). A filter of no fixed
    // suffix ("*.*", "*") leaves the name as it is.
    static QString withFilterSuffix(const QString& file, const QString& filter,
                                    const QString& otherFilters = QString());
    // A filter as Qt's dialogs can use it: Qt splits patterns at blanks only,
    // so "(*.jpg, *.jpeg)" would look for names ending in "jpg,".
    static QString usableFilter(const QString& filter);
    // Largest picture getOpenImage decodes (width * height).
    static constexpr qint64 maxImagePixels = qint64(16384) * 16384;

private:
    KRV_FileDialog() = delete;
};
