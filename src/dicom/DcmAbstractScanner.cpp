/*
 * Keeps an in-memory index of patients, studies and series, built from digests of files or query
 * results. Links run downwards: a patient holds the keys of its studies and a study those of its
 * series, so finding a parent takes a search, and reads skip keys without an entry. Adding a
 * series creates a missing study and patient above it. One recursive mutex guards the tables,
 * since public methods call each other while holding it. The filtered tables are copies made by
 * applyFilter, which has to run again before later changes show in them.
 */
#include "dicom/DcmAbstractScanner.h"

#include <algorithm>

#include <QFileInfo>

namespace krv {

namespace {

template <typename Map>
const typename Map::mapped_type* find(const Map& map, const QString& key)
{
    // The pointer refers into the map, so it is valid only while the lock is held and the entry
    // exists.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// The texts a date or time word may match: both written forms, lower case.
QStringList dateTexts(const QDate& date)
{
    if (!date.isValid())
        return {};
    // Words are matched as substrings, so the unpadded form serves "3.7.2024" and the padded one
    // "03.07.2024". An invalid date adds no text and so matches nothing.
    return {date.toString(QStringLiteral("d.M.yyyy")), date.toString(QStringLiteral("dd.MM.yyyy"))};
}

QStringList timeTexts(const QTime& time)
{
    if (!time.isValid())
        return {};
    // 14:05:09 is also written as "02:05:09 pm", so either clock can be typed. The filter text is
    // split at spaces, so "pm" is matched as a word of its own.
    return {time.toString(QStringLiteral("hh:mm:ss")), time.toString(QStringLiteral("hh:mm:ss ap")).toLower()};
}

// Drops every word (lower case) found in one of the fields.
void closeWords(QStringList& open, const QStringList& fields)
{
    // The fields are lowered once here instead of once per word. A word goes when one of the
    // fields contains it, so "smi" is closed by "Smith", and different words may be closed by
    // different fields.
    QStringList lowered;
    lowered.reserve(fields.size());
    for (const QString& f : fields)
        lowered << f.toLower();
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const QString& word) {
                                  return std::any_of(lowered.begin(), lowered.end(),
                                                     [&](const QString& f) { return f.contains(word); });
                              }),
               open.end());
}

}  // namespace

// The tables exist for the object's whole life; clear() empties them instead of replacing them, so
// the other methods use m_tables without a null check.
DcmAbstractScanner::DcmAbstractScanner() : m_tables(std::make_unique<Tables>()) {}

DcmAbstractScanner::~DcmAbstractScanner() = default;

// ---- adding -------------------------------------------------------------------

void DcmAbstractScanner::addDigest(const dcm::PrescanDigest& digest, bool replace)
{
    // Held for the whole update, so that other threads do not see a study whose new series is
    // still missing.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A digest without a modality, or without a key at one of the levels, is dropped here, before
    // replace can remove anything.
    if (digest.series.modality.isEmpty() || digest.series.key.isEmpty() || digest.study.key.isEmpty() ||
        digest.patient.key.isEmpty())
        return;
    // The flag drops the whole series that holds the file. When files a and b are added again, a
    // removes the series {a, b} and starts a new one; b is then no longer listed and simply joins
    // it.
    if (replace)
        removeFile(digest.fileName, true);
    // A placeholder of a PACS query gives way to the retrieved series; its
    // key stays in its study's list and reads skip it.
    const auto placeholder = m_series.find(digest.series.uid);
    // The lookup is by UID while series are stored under their key, so a placeholder is found only
    // where its key is the UID. The flag check spares a series already loaded from files.
    if (placeholder != m_series.end() && placeholder->second.record.isQueryResult)
        m_series.erase(placeholder);
    const auto it = m_series.find(digest.series.key);
    if (it != m_series.end()) {
        // The first digest decided the record's attributes; a later file adds its evaluation text
        // and its name. The element count is taken from the size of the file collection, not
        // incremented, so the two cannot drift apart.
        SeriesEntry& entry = it->second;
        ++entry.record.ValiSums[digest.evaluationText];
        entry.files.insert(digest.fileName);
        entry.record.elements = int(entry.files.size());
        return;
    }
    SeriesEntry entry;
    // The order matters: fillSeriesInfo links the series to its study and marks it as a query
    // result, and fillSeriesFileInfo then clears that mark.
    fillSeriesInfo(digest, entry.record);
    fillSeriesFileInfo(digest, entry.record);
    entry.files.insert(digest.fileName);
    // Overrides a count the digest may have brought, since for a series loaded from files it
    // stands for the files held.
    entry.record.elements = 1;
    m_series[digest.series.key] = std::move(entry);
}

void DcmAbstractScanner::clear()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_tables->patients.clear();
    m_tables->studies.clear();
    m_series.clear();
}

void DcmAbstractScanner::fillPatientInfo(const dcm::PrescanDigest& digest, dcm::PatientRecord& patient) const
{
    // Copies the identity and leaves the set of studies alone. It touches no shared table, so it
    // takes no lock.
    patient.key = digest.patient.key;
    patient.id = digest.patient.id;
    patient.name = digest.patient.name;
    patient.birthDate = digest.patient.birthDate;
}

void DcmAbstractScanner::addPatient(const dcm::PrescanDigest& digest)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    dcm::PatientRecord patient;
    fillPatientInfo(digest, patient);
    // Replaces an existing entry together with its study links, so a patient has to be added
    // before its studies.
    m_tables->patients[digest.patient.key] = patient;
}

void DcmAbstractScanner::fillStudyInfo(const dcm::PrescanDigest& digest, dcm::StudyRecord& study)
{
    // Besides filling the record, this links the study to its patient and creates the patient when
    // it is unknown. The study itself is not stored: that is left to the caller, which may still
    // add series keys to it.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    study.key = digest.study.key;
    study.uid = digest.study.uid;
    study.id = digest.study.id;
    study.date = digest.study.date;
    study.descr = digest.study.descr;
    study.time = digest.study.time;
    auto& patients = m_tables->patients;
    const auto it = patients.find(digest.patient.key);
    if (it != patients.end()) {
        // A known patient keeps its own fields and gains the link; the set absorbs a repeated key.
        it->second.studies.insert(study.key);
        return;
    }
    dcm::PatientRecord patient;
    fillPatientInfo(digest, patient);
    patient.studies.insert(study.key);
    patients[digest.patient.key] = patient;
}

void DcmAbstractScanner::addStudy(const dcm::PrescanDigest& digest)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    dcm::StudyRecord study;
    fillStudyInfo(digest, study);
    // Replaces an existing study with a record that lists no series, so this belongs before
    // addSeries for the same study.
    m_tables->studies[study.key] = study;
}

void DcmAbstractScanner::fillSeriesInfo(const dcm::PrescanDigest& digest, dcm::SeriesRecord& series)
{
    // Follows the pattern of fillStudyInfo one level down: it fills the record and links it to its
    // study. A new study is stored here, after fillStudyInfo has linked or created the patient,
    // while the series record is left for the caller to store.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const dcm::SeriesRecord& d = digest.series;
    series.key = d.key;
    series.uid = d.uid;
    series.number = d.number;
    series.descr = d.descr;
    series.date = d.date;
    series.time = d.time;
    series.modality = d.modality;
    series.photometricInterpretation = d.photometricInterpretation;
    series.rows = d.rows;
    series.columns = d.columns;
    series.planes = d.planes;
    series.bodyPartExamined = d.bodyPartExamined;
    series.anatomicalRegion = d.anatomicalRegion;
    series.laterality = d.laterality;
    // A digest without a count leaves the record's own value in place.
    if (d.elements > 0)
        series.elements = d.elements;
    ++series.ValiSums[digest.evaluationText];
    // Taken as a query result until fillSeriesFileInfo says otherwise; a series stored through
    // addSeries keeps the mark.
    series.isQueryResult = true;
    auto& studies = m_tables->studies;
    const auto it = studies.find(digest.study.key);
    // A known study gains just the key; its fields and its patient link are not refreshed from
    // this digest.
    if (it != studies.end()) {
        it->second.series.insert(series.key);
        return;
    }
    dcm::StudyRecord study;
    fillStudyInfo(digest, study);
    study.series.insert(series.key);
    studies[study.key] = study;
}

void DcmAbstractScanner::addSeries(const dcm::PrescanDigest& digest)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The entry starts without files, so filesOfSeries gives an empty list for it. It replaces an
    // entry under the same key, files included.
    SeriesEntry entry;
    fillSeriesInfo(digest, entry.record);
    m_series[entry.record.key] = entry;
}

void DcmAbstractScanner::fillSeriesFileInfo(const dcm::PrescanDigest& digest, dcm::SeriesRecord& series) const
{
    // Adds what a file can tell and overwrites the size and region fields set by fillSeriesInfo.
    // Only the arguments are involved, so no lock is taken.
    const dcm::SeriesRecord& d = digest.series;
    series.sopClassUID = d.sopClassUID;
    series.transferSyntax = d.transferSyntax;
    series.temporal = d.temporal;
    series.retired = d.retired;
    series.enhanced = d.enhanced;
    series.colored = d.colored;
    series.ofSupportedModality = d.ofSupportedModality;
    series.hasCompleteGeometry = d.hasCompleteGeometry;
    series.rows = d.rows;
    series.columns = d.columns;
    series.planes = d.planes;
    series.xSpacing = d.xSpacing;
    series.ySpacing = d.ySpacing;
    series.zSpacing = d.zSpacing;
    series.imageType2 = d.imageType2;
    series.bodyPartExamined = d.bodyPartExamined;
    series.anatomicalRegion = d.anatomicalRegion;
    series.laterality = d.laterality;
    series.isQvnDcm = d.isQvnDcm;
    series.isQueryResult = false;
}

void DcmAbstractScanner::putPatientEntry(const QString& key, const dcm::PatientRecord& patient)
{
    // The put methods store a record as given and make no links: the caller has to keep the key
    // sets of patients and studies in step.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_tables->patients[key] = patient;
}

void DcmAbstractScanner::putStudyEntry(const QString& key, const dcm::StudyRecord& study)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_tables->studies[key] = study;
}

void DcmAbstractScanner::putSeriesEntry(const QString& key, const SeriesEntry& series)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_series[key] = series;
}

void DcmAbstractScanner::putSeriesEntry(const QString& key, SeriesEntry&& series)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_series[key] = std::move(series);
}

// ---- reading ------------------------------------------------------------------

QList<dcm::PatientRecord> DcmAbstractScanner::patients() const
{
    // Returns copies in key order, so the caller can go through them after the lock is released.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<dcm::PatientRecord> out;
    for (const auto& p : m_tables->patients)
        out << p.second;
    return out;
}

QList<dcm::StudyRecord> DcmAbstractScanner::studies() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<dcm::StudyRecord> out;
    for (const auto& s : m_tables->studies)
        out << s.second;
    return out;
}

QList<dcm::SeriesRecord> DcmAbstractScanner::series() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<dcm::SeriesRecord> out;
    // The file names are not part of the result; they are asked for through filesOfSeries.
    for (const auto& s : m_series)
        out << s.second.record;
    return out;
}

dcm::PatientRecord DcmAbstractScanner::patient(const QString& patientKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const dcm::PatientRecord* p = find(m_tables->patients, patientKey);
    // An unknown key gives a default record, which a caller cannot tell from a blank entry;
    // studyByKey and seriesByKey return an empty list for that case instead.
    return p ? *p : dcm::PatientRecord();
}

dcm::PatientRecord DcmAbstractScanner::patientOfStudy(const QString& studyKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A study record does not name its patient, so the patients are searched in key order and the
    // first one listing the study is returned.
    for (const auto& p : m_tables->patients)
        if (p.second.studies.count(studyKey))
            return p.second;
    return dcm::PatientRecord();
}

QList<dcm::StudyRecord> DcmAbstractScanner::studiesVia(const std::map<QString, dcm::PatientRecord>& patients,
                                                       const std::map<QString, dcm::StudyRecord>& studies,
                                                       const QString& patientKey) const
{
    // The tables are parameters so that one routine serves both the full and the filtered set. No
    // lock is taken here: the callers hold it.
    QList<dcm::StudyRecord> out;
    const dcm::PatientRecord* p = find(patients, patientKey);
    if (!p)
        return out;
    // Keys without an entry are passed over. With the filtered tables this is what hides studies
    // that did not match, since a patient record keeps its full key set.
    for (const QString& key : p->studies)
        if (const dcm::StudyRecord* s = find(studies, key))
            out << *s;
    return out;
}

QList<dcm::SeriesRecord> DcmAbstractScanner::seriesVia(const std::map<QString, dcm::StudyRecord>& studies,
                                                       const std::map<QString, SeriesEntry>& series,
                                                       const QString& studyKey) const
{
    QList<dcm::SeriesRecord> out;
    const dcm::StudyRecord* s = find(studies, studyKey);
    if (!s)
        return out;
    // Passing over unknown keys also covers a placeholder key left behind in its study after the
    // retrieved series took over.
    for (const QString& key : s->series)
        if (const SeriesEntry* e = find(series, key))
            out << e->record;
    return out;
}

QList<dcm::StudyRecord> DcmAbstractScanner::studiesOfPatient(const QString& patientKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return studiesVia(m_tables->patients, m_tables->studies, patientKey);
}

QList<dcm::SeriesRecord> DcmAbstractScanner::seriesOfStudy(const QString& studyKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return seriesVia(m_tables->studies, m_series, studyKey);
}

QList<dcm::PatientRecord> DcmAbstractScanner::filteredPatients() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The filtered tables are empty without a filter text, so the full list is given instead.
    // patients() locks again, which the recursive mutex allows.
    if (m_filterText.isEmpty())
        return patients();
    QList<dcm::PatientRecord> out;
    for (const auto& p : m_tables->filteredPatients)
        out << p.second;
    return out;
}

QList<dcm::StudyRecord> DcmAbstractScanner::filteredStudiesOfPatient(const QString& patientKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_filterText.isEmpty())
        return studiesOfPatient(patientKey);
    return studiesVia(m_tables->filteredPatients, m_tables->filteredStudies, patientKey);
}

QList<dcm::SeriesRecord> DcmAbstractScanner::filteredSeriesOfStudy(const QString& studyKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_filterText.isEmpty())
        return seriesOfStudy(studyKey);
    return seriesVia(m_tables->filteredStudies, m_tables->filteredSeries, studyKey);
}

QString DcmAbstractScanner::seriesKeyForFile(const QString& filePath) const
{
    // Both sides are made absolute, so a relative path finds its series too. No lock spans the
    // loops: series() and filesOfSeries() each lock for themselves and return copies, and a series
    // removed in between just gives no files.
    const QString wanted = QFileInfo(filePath).absoluteFilePath();
    for (const dcm::SeriesRecord& s : series())
        for (const QString& file : filesOfSeries(s.key))
            if (QFileInfo(file).absoluteFilePath() == wanted)
                return s.key;
    return QString();
}

QList<dcm::SeriesRecord> DcmAbstractScanner::seriesByKey(const QString& seriesKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const SeriesEntry* e = find(m_series, seriesKey);
    return e ? QList<dcm::SeriesRecord>{e->record} : QList<dcm::SeriesRecord>{};
}

QList<dcm::StudyRecord> DcmAbstractScanner::studyByKey(const QString& studyKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const dcm::StudyRecord* s = find(m_tables->studies, studyKey);
    return s ? QList<dcm::StudyRecord>{*s} : QList<dcm::StudyRecord>{};
}

QList<DcmAbstractScanner::KeyTriple> DcmAbstractScanner::convertToIdentifiers(const QList<KeyTriple>& triples) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<KeyTriple> out;
    for (const KeyTriple& t : triples) {
        const SeriesEntry* series = find(m_series, t.series);
        const dcm::PatientRecord* patient = find(m_tables->patients, t.patient);
        const dcm::StudyRecord* study = find(m_tables->studies, t.study);
        // A triple with an unknown key is left out, so the result can be shorter than the input
        // and positions need not correspond.
        if (series && patient && study)
            out << KeyTriple{patient->id, series->record.uid, study->uid};
    }
    return out;
}

QStringList DcmAbstractScanner::filesOfSeries(const QString& seriesKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList out;
    if (const SeriesEntry* e = find(m_series, seriesKey))
        for (const QString& f : e->files)
            out << f;
    return out;
}

QStringList DcmAbstractScanner::filesOfPatient(const QString& patientKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList out;
    // Goes down study by study and series by series, so the files of one series stay together in
    // the result.
    for (const dcm::StudyRecord& study : studiesOfPatient(patientKey))
        for (const QString& seriesKey : study.series)
            if (const SeriesEntry* e = find(m_series, seriesKey))
                for (const QString& f : e->files)
                    out << f;
    return out;
}

QMap<QString, QStringList> DcmAbstractScanner::filesOfPatientBySeries(const QString& patientKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QMap<QString, QStringList> out;
    const dcm::PatientRecord* p = find(m_tables->patients, patientKey);
    if (!p)
        return out;
    for (const QString& studyKey : p->studies) {
        const dcm::StudyRecord* s = find(m_tables->studies, studyKey);
        if (!s)
            continue;
        // The map entry comes into being with the first file, so a series without files does not
        // appear in the result.
        for (const QString& seriesKey : s->series)
            if (const SeriesEntry* e = find(m_series, seriesKey))
                for (const QString& f : e->files)
                    out[seriesKey] << f;
    }
    return out;
}

bool DcmAbstractScanner::hasPreview(const QString& seriesKey) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const SeriesEntry* e = find(m_series, seriesKey);
    return e && !e->record.previewData.isNull();
}

void DcmAbstractScanner::setPreview(const QString& seriesKey, const QImage& picture)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto it = m_series.find(seriesKey);
    // A preview for a series removed in the meantime is dropped; indexing the map instead would
    // create an empty entry for it.
    if (it != m_series.end())
        it->second.record.previewData = picture;
}

// ---- removing -----------------------------------------------------------------

void DcmAbstractScanner::removeFile(const QString& filePath, bool wholeSeries, const QString& seriesKey,
                                    const QString& studyKey, const QString& patientKey)
{
    // Works from the bottom up: the series goes when it has no files left or wholeSeries is set,
    // then its study if that was the last series, then the patient if that was the last study. The
    // study and patient keys are optional and shorten the search.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto series = m_series.end();
    // A given series key is used without checking that the series lists the file. Otherwise the
    // first series listing it is taken, and the path must be spelled as it was stored.
    if (!seriesKey.isEmpty())
        series = m_series.find(seriesKey);
    else
        series = std::find_if(m_series.begin(), m_series.end(),
                              [&](const auto& e) { return e.second.files.count(filePath) > 0; });
    if (series == m_series.end())
        return;
    if (!wholeSeries) {
        series->second.files.erase(filePath);
        // The count is brought in line before the early return, which leaves the study and patient
        // of a series that still has files untouched.
        series->second.record.elements = int(series->second.files.size());
        if (!series->second.files.empty())
            return;
    }
    // Copied, because a reference into the entry would die with it in the final erase.
    const QString key = series->first;
    auto& studies = m_tables->studies;
    auto study = studyKey.isEmpty() ? studies.begin() : studies.find(studyKey);
    for (; study != studies.end(); ++study) {
        // erase returns how many keys went, so it doubles as the test for the right study.
        if (study->second.series.erase(key))
            break;
    }
    if (study != studies.end() && study->second.series.empty()) {
        auto& patients = m_tables->patients;
        auto patient = patientKey.isEmpty() ? patients.begin() : patients.find(patientKey);
        for (; patient != patients.end(); ++patient) {
            if (patient->second.studies.erase(study->first)) {
                // The iterator is dead once its patient is erased, so the loop has to be left
                // right after.
                if (patient->second.studies.empty())
                    patients.erase(patient);
                break;
            }
        }
        // The study goes after the patient loop, which still reads its key.
        studies.erase(study);
    }
    m_series.erase(key);
}

void DcmAbstractScanner::unlinkStudy(const QString& studyKey, const QString& patientKey)
{
    // Takes no lock, as its callers hold it. A patient left without studies is removed as well.
    auto& patients = m_tables->patients;
    const auto patient = patients.find(patientKey);
    if (patient == patients.end())
        return;
    patient->second.studies.erase(studyKey);
    if (patient->second.studies.empty())
        patients.erase(patient);
}

void DcmAbstractScanner::removeSeries(const QString& seriesKey, const QString& patientKey, const QString& studyKey)
{
    // The patient key comes before the study key here, the other way round from removeFile, and
    // the compiler cannot tell the strings apart.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_series.erase(seriesKey);
    // Without a study key just the entry goes; its key stays in the study's list, where reads skip
    // it.
    if (studyKey.isEmpty())
        return;
    auto& studies = m_tables->studies;
    const auto study = studies.find(studyKey);
    if (study != studies.end()) {
        study->second.series.erase(seriesKey);
        // Other series keep the study alive, and with it the patient's link.
        if (!study->second.series.empty())
            return;
        studies.erase(study);
    }
    // Also reached when the study had no entry, so a link still held by the patient goes too.
    if (!patientKey.isEmpty())
        unlinkStudy(studyKey, patientKey);
}

void DcmAbstractScanner::removeStudy(const QString& studyKey, const QString& patientKey)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto& studies = m_tables->studies;
    const auto study = studies.find(studyKey);
    if (study == studies.end())
        return;
    // The keys are moved out first, as erasing the study destroys its set. The empty arguments
    // below keep removeSeries from looking for the study again.
    const std::set<QString> seriesKeys = std::move(study->second.series);
    studies.erase(study);
    for (const QString& key : seriesKeys)
        removeSeries(key, QString(), QString());
    // Without a patient key no link is touched, which suits removePatient: it has erased the
    // patient by then.
    if (!patientKey.isEmpty())
        unlinkStudy(studyKey, patientKey);
}

void DcmAbstractScanner::removePatient(const QString& patientKey)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto& patients = m_tables->patients;
    const auto patient = patients.find(patientKey);
    if (patient == patients.end())
        return;
    // The keys are rescued before the patient is erased; its studies then need no unlinking and
    // are removed without a patient key.
    const std::set<QString> studyKeys = std::move(patient->second.studies);
    patients.erase(patient);
    for (const QString& key : studyKeys)
        removeStudy(key, QString());
}

// ---- filter -------------------------------------------------------------------

void DcmAbstractScanner::setFilter(const QString& text)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_filterText = text;
    applyFilter();
}

QString DcmAbstractScanner::filter() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // applyFilter turns commas into spaces in the stored text, so "smith,ct" comes back as "smith
    // ct".
    return m_filterText;
}

void DcmAbstractScanner::applyFilter()
{
    // Words are closed level by level: what the patient's fields match is no longer asked of the
    // studies, and what remains open goes on to the series. With "smith ct", a patient Smith
    // closes "smith" and a series of modality CT closes "ct", so that series, its study and the
    // patient pass. An MR series in the same study stays out unless another of its fields contains
    // "ct".
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Tables& t = *m_tables;
    // Cleared before the test for an empty text, so that taking the filter away also drops the old
    // copies.
    t.filteredPatients.clear();
    t.filteredStudies.clear();
    t.filteredSeries.clear();
    if (m_filterText.isEmpty())
        return;
    m_filterText.replace(QLatin1Char(','), QLatin1Char(' '));
    QStringList words;
    // Skipping empty parts copes with doubled separators. A text of nothing but commas and spaces
    // leaves no words, and then all patients pass with the studies and series linked to them.
    for (const QString& w : m_filterText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words << w.toLower();

    for (const auto& [patientKey, patient] : t.patients) {
        QStringList afterPatient = words;
        closeWords(afterPatient, QStringList{dcm::joinNameComponents(patient.name.alphabetic), patient.id}
                                     << dateTexts(patient.birthDate));
        // With no word left open the patient passes even without studies, and the levels below
        // start with nothing to match and pass too.
        bool patientIn = afterPatient.isEmpty();
        for (const QString& studyKey : patient.studies) {
            const dcm::StudyRecord* study = find(t.studies, studyKey);
            if (!study)
                continue;
            // Each study starts from its own copy, as a word closed by one study must stay open
            // for its siblings.
            QStringList afterStudy = afterPatient;
            closeWords(afterStudy, {study->descr});
            bool studyIn = afterStudy.isEmpty();
            for (const QString& seriesKey : study->series) {
                const SeriesEntry* series = find(m_series, seriesKey);
                if (!series)
                    continue;
                const dcm::SeriesRecord& r = series->record;
                QStringList afterSeries = afterStudy;
                closeWords(afterSeries, QStringList{r.descr, r.modality, r.bodyPartExamined, r.anatomicalRegion,
                                                    r.laterality, r.imageType2}
                                            << dateTexts(r.date) << timeTexts(r.time));
                if (afterSeries.isEmpty()) {
                    t.filteredSeries[seriesKey] = *series;
                    // A match below pulls in the study and then the patient, since the filtered
                    // lists are reached from the patient down.
                    studyIn = true;
                }
            }
            if (studyIn) {
                // The copy keeps the keys of series that did not match; seriesVia leaves them out
                // because filteredSeries has no entry for them.
                t.filteredStudies[studyKey] = *study;
                patientIn = true;
            }
        }
        if (patientIn)
            t.filteredPatients[patientKey] = patient;
    }
}

}  // namespace krv
