#pragma once

#include <map>
#include <set>

#include <QDir>
#include <QString>

#include "dicom/PatientRecord.h"
#include "dicom/SeriesRecord.h"
#include "dicom/StudyRecord.h"

namespace krv {

// What the scanner remembers of one scanned file, as the texts the cache
// holds.
struct ScannedFileEntry {
    QString lastModified;
    QString fileSize;
    QString patientKey;
    QString studyKey;
    QString seriesKey;

    bool operator==(const ScannedFileEntry& o) const
    {
        return lastModified == o.lastModified && fileSize == o.fileSize && patientKey == o.patientKey &&
               studyKey == o.studyKey && seriesKey == o.seriesKey;
    }
};

// A file of a series: ordered by sort position, then path.
struct SeriesFile {
    QString path;
    double position = 0.0;

    bool operator<(const SeriesFile& o) const
    {
        return position < o.position || (!(o.position < position) && path < o.path);
    }
};
using SeriesFileSet = std::map<SeriesFile, int>;

// The part of a directory scanner that its scan cache fills: the folder,
// the table of scanned files and the store's patient, study and series
// tables. The reader writes without the store's lock, so it must not run
// while a scan adds to the same scanner.
class ScanCacheTarget {
public:
    virtual ~ScanCacheTarget() = default;

    virtual QDir folder() const = 0;
    // Empties the store's tables and the scanned-file table.
    virtual void clear() = 0;
    // Each put replaces what is stored under the key.
    virtual void putScannedFile(const QString& fileName, const ScannedFileEntry& entry) = 0;
    virtual void putPatient(const QString& key, const dcm::PatientRecord& patient) = 0;
    virtual void putStudy(const QString& key, const dcm::StudyRecord& study) = 0;
    virtual void putSeries(const QString& key, const dcm::SeriesRecord& series, const SeriesFileSet& files) = 0;
    // The same for files all at position 0, as the cache keeps them: their
    // paths alone, in path order. Handed on as a file set unless a target
    // takes the paths as they are.
    virtual void putSeriesPaths(const QString& key, const dcm::SeriesRecord& series, std::set<QString>&& paths)
    {
        SeriesFileSet files;
        for (const QString& path : paths)
            files.emplace_hint(files.end(), SeriesFile{path, 0.0}, 1);
        putSeries(key, series, files);
    }
};

}  // namespace krv
