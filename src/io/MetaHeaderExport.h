#pragma once

#include <QCoreApplication>
#include <QString>

#include <iosfwd>
#include <string>

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

// Writes an image dataset as a MetaImage header (MetaIO) and a data file of
// its voxels, raw or zlib-compressed, straight from the dataset's memory.
// Files are written beside their targets and renamed into place when
// complete, so a failed save leaves the old files as they were.
class MetaHeaderExport {
    Q_DECLARE_TR_FUNCTIONS(MetaHeaderExport)
public:
    struct Options {
        bool compress = false;
    };

    MetaHeaderExport(const vorl::ImageDataset* dataset, const QString& headerFileName, const QString& dataFileName);

    // With compress the data stream gets zlib data and the header its size.
    bool writeStreams(std::ostream* header, std::ostream* data, QString* errorText, vorl::Progress* progress,
                      bool compress = false);
    static bool writeFiles(const vorl::ImageDataset* dataset, QString headerFileName, QString dataFileName,
                           const Options& options, QString& errorText, vorl::Progress* progress);
    static void completeFileNames(QString& headerFileName, QString& dataFileName, bool compress);
    static bool parseOptions(Options& options, const std::string& text);
    static std::string optionsToString(const Options& options);

    const QString& headerFileName() const { return headerFile; }
    const QString& dataFileName() const { return dataFile; }

private:
    const vorl::ImageDataset* dataset;
    QString headerFile;
    QString dataFile;
};

// Reads one "key:value" entry (up to ";" or the end) whose value is the digit
// 0 or 1. The value is stored whenever it reads; true only for the key.
bool readBoolOption(std::istream& stream, const std::string& key, bool& value);
