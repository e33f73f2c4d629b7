#pragma once

#include <QMap>

#include "dicom/ScanCacheTarget.h"

namespace krv {

// Records what the scan cache reader puts into a directory scanner: the
// folder and the four tables it fills, nothing more, so that reader tests
// see each put as it came.
class ScanCacheRecorder : public ScanCacheTarget {
public:
    struct SeriesEntry {
        dcm::SeriesRecord record;
        SeriesFileSet files;
    };

    explicit ScanCacheRecorder(const QDir& folder) : directory(folder) {}

    QDir folder() const override { return directory; }
    void clear() override
    {
        patients.clear();
        studies.clear();
        series.clear();
        scannedFiles.clear();
    }
    void putScannedFile(const QString& fileName, const ScannedFileEntry& entry) override
    {
        scannedFiles.insert(fileName, entry);
    }
    void putPatient(const QString& key, const dcm::PatientRecord& patient) override { patients.insert(key, patient); }
    void putStudy(const QString& key, const dcm::StudyRecord& study) override { studies.insert(key, study); }
    void putSeries(const QString& key, const dcm::SeriesRecord& record, const SeriesFileSet& files) override
    {
        series.insert(key, SeriesEntry{record, files});
    }

    QDir directory;
    QMap<QString, ScannedFileEntry> scannedFiles;
    QMap<QString, dcm::PatientRecord> patients;
    QMap<QString, dcm::StudyRecord> studies;
    QMap<QString, SeriesEntry> series;
};

}  // namespace krv
