#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <QImage>
#include <QList>
#include <QMap>

#include <QString>
#include <QStringList>

#include "dicom/PrescanDigest.h"

namespace krv {

// The store of patients, studies and series that a DICOM scanner found, and
// a filtered view of it for the browsers' search words. Every operation
// holds the store's recursive lock for its whole run and hands out copies,
// so any thread may call any operation at any time.
//
// A patient record's `studies` and a study record's `series` are the key
// sets that link the levels; they may name entries that no longer exist,
// which every read skips.
class DcmAbstractScanner {
public:
    struct SeriesEntry {
        dcm::SeriesRecord record;
        std::set<QString> files;
    };
    // Keys or DICOM identifiers of one selected series.
    struct KeyTriple {
        QString patient;
        QString series;
        QString study;
        bool operator==(const KeyTriple& o) const
        {
            return patient == o.patient && series == o.series && study == o.study;
        }
    };

    DcmAbstractScanner();
    virtual ~DcmAbstractScanner();
    DcmAbstractScanner(const DcmAbstractScanner&) = delete;
    DcmAbstractScanner& operator=(const DcmAbstractScanner&) = delete;

    // One prescanned file. With `replace`, the series that held the file
    // before leaves the store first. A digest without patient, study or
    // series key or without modality is ignored.
    virtual void addDigest(const dcm::PrescanDigest& digest, bool replace);
    // Empties the store; the filtered view stays until the next applyFilter.
    virtual void clear();

    virtual QList<dcm::PatientRecord> patients() const;
    virtual QList<dcm::PatientRecord> filteredPatients() const;
    virtual dcm::PatientRecord patient(const QString& patientKey) const;
    virtual dcm::PatientRecord patientOfStudy(const QString& studyKey) const;
    virtual QList<dcm::StudyRecord> studiesOfPatient(const QString& patientKey) const;
    QList<dcm::StudyRecord> studiesOfPatient(const dcm::PatientRecord& p) const { return studiesOfPatient(p.key); }
    virtual QList<dcm::StudyRecord> studies() const;
    virtual QList<dcm::StudyRecord> filteredStudiesOfPatient(const QString& patientKey) const;
    QList<dcm::StudyRecord> filteredStudiesOfPatient(const dcm::PatientRecord& p) const
    {
        return filteredStudiesOfPatient(p.key);
    }
    virtual QList<dcm::SeriesRecord> seriesOfStudy(const QString& studyKey) const;
    QList<dcm::SeriesRecord> seriesOfStudy(const dcm::StudyRecord& s) const { return seriesOfStudy(s.key); }
    virtual QList<dcm::SeriesRecord> series() const;
    virtual QList<dcm::SeriesRecord> filteredSeriesOfStudy(const QString& studyKey) const;
    QList<dcm::SeriesRecord> filteredSeriesOfStudy(const dcm::StudyRecord& s) const
    {
        return filteredSeriesOfStudy(s.key);
    }
    // The series holding the file, compared as absolute paths; empty if none.
    virtual QString seriesKeyForFile(const QString& filePath) const;
    virtual QList<dcm::SeriesRecord> seriesByKey(const QString& seriesKey) const;
    // Store keys to (Patient ID, Series Instance UID, Study Instance UID);
    // triples naming a missing entry are left out.
    virtual QList<KeyTriple> convertToIdentifiers(const QList<KeyTriple>& triples) const;
    virtual QList<dcm::StudyRecord> studyByKey(const QString& studyKey) const;
    virtual QStringList filesOfSeries(const QString& seriesKey) const;
    QStringList filesOfSeries(const dcm::SeriesRecord& s) const { return filesOfSeries(s.key); }
    virtual QStringList filesOfPatient(const QString& patientKey) const;
    virtual QMap<QString, QStringList> filesOfPatientBySeries(const QString& patientKey) const;

    virtual void scan() = 0;

    // The rules that copy a digest into the records.
    virtual void fillPatientInfo(const dcm::PrescanDigest& digest, dcm::PatientRecord& patient) const;
    virtual void addPatient(const dcm::PrescanDigest& digest);
    virtual void fillStudyInfo(const dcm::PrescanDigest& digest, dcm::StudyRecord& study);
    virtual void addStudy(const dcm::PrescanDigest& digest);
    virtual void fillSeriesInfo(const dcm::PrescanDigest& digest, dcm::SeriesRecord& series);
    // A series known only from a PACS query: no files, marked as such.
    virtual void addSeries(const dcm::PrescanDigest& digest);
    virtual void fillSeriesFileInfo(const dcm::PrescanDigest& digest, dcm::SeriesRecord& series) const;

    // Stores the text (commas count as blanks) and rebuilds the view.
    void setFilter(const QString& text);
    void applyFilter();
    QString filter() const;

    // Empty keys mean "search for it". Removals cascade to a study and a
    // patient left without series or studies.
    void removeFile(const QString& filePath, bool wholeSeries, const QString& seriesKey = QString(),
                    const QString& studyKey = QString(), const QString& patientKey = QString());
    void removeSeries(const QString& seriesKey, const QString& patientKey, const QString& studyKey);
    void removeStudy(const QString& studyKey, const QString& patientKey);
    void removePatient(const QString& patientKey);
    bool hasPreview(const QString& seriesKey) const;
    void setPreview(const QString& seriesKey, const QImage& picture);

    // Calls `visit` with the patient, study and series maps while the lock
    // is held (the scan cache writes them as they are).
    template <typename Visit>
    void withStoreLocked(Visit visit) const
    {
        const std::lock_guard<std::recursive_mutex> lock(m_mutex);
        visit(std::as_const(m_tables->patients), std::as_const(m_tables->studies), std::as_const(m_series));
    }

protected:
    // For the scan cache: each replaces the entry of the key, under the lock.
    void putPatientEntry(const QString& key, const dcm::PatientRecord& patient);
    void putStudyEntry(const QString& key, const dcm::StudyRecord& study);
    void putSeriesEntry(const QString& key, const SeriesEntry& series);
    void putSeriesEntry(const QString& key, SeriesEntry&& series);

    // A standard mutex, which the thread checker sees (Qt 5 is not
    // instrumented).
    mutable std::recursive_mutex m_mutex;

private:
    struct Tables {
        std::map<QString, dcm::PatientRecord> patients;
        std::map<QString, dcm::StudyRecord> studies;
        std::map<QString, dcm::PatientRecord> filteredPatients;
        std::map<QString, dcm::StudyRecord> filteredStudies;
        std::map<QString, SeriesEntry> filteredSeries;
    };

    QList<dcm::StudyRecord> studiesVia(const std::map<QString, dcm::PatientRecord>& patients,
                                       const std::map<QString, dcm::StudyRecord>& studies,
                                       const QString& patientKey) const;
    QList<dcm::SeriesRecord> seriesVia(const std::map<QString, dcm::StudyRecord>& studies,
                                       const std::map<QString, SeriesEntry>& series, const QString& studyKey) const;
    // Takes the study key out of its patient's list and drops a patient
    // left without studies.
    void unlinkStudy(const QString& studyKey, const QString& patientKey);

    QString m_filterText;
    std::unique_ptr<Tables> m_tables;
    std::map<QString, SeriesEntry> m_series;
};

}  // namespace krv
