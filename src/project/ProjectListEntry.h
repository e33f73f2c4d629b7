#pragma once

// One project file the project browser lists: its status, date and texts,
// read from an XML project (qvnm), a container project (qvn) or a project
// archive (dcm), and the file's stamp and size the index cache compares.
// Preview images are read on demand (any thread, one at a time per entry).

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace kernel {

class ArchiveProjectInfo;
class CRProjectData;

class ProjectListEntry : public QObject {
public:
    // Valid below Invalid: an ascending sort lists valid entries first.
    enum Status { Valid = 0, Invalid = 1 };

    ProjectListEntry(int number, const QString& filePath);
    ~ProjectListEntry() override;

    // How an XML project is read: its project data alone in one streaming
    // pass (the full reader takes over for any file outside the plain shape),
    // or the whole case record. Both give the same entry.
    enum class Reading { ProjectData, WholeRecord };
    bool load(Reading reading = Reading::ProjectData);
    QList<QImage> loadPreviewImages();

    // Pictures larger than this (per side) are not decoded for a preview.
    static constexpr int maxPreviewSide = 4096;
    // At most this many frames of an archive are shown.
    static constexpr int maxPreviewFrames = 64;

    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }
    QString statusText() const;
    void setStatusFromText(const QString& text);
    bool isLoadable() const { return m_status != Invalid; }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date) { m_date = date; }
    QString dateText() const;
    void setDateFromText(const QString& text);
    QString name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    QString description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    QString author() const { return m_author; }
    void setAuthor(const QString& v) { m_author = v; }
    QString organisation() const { return m_organisation; }
    void setOrganisation(const QString& v) { m_organisation = v; }
    int number() const { return m_number; }
    QString filePath() const { return m_filePath; }
    QString fileStamp() const { return m_fileStamp; }
    void setFileStamp(const QString& v) { m_fileStamp = v; }
    QString fileSize() const { return m_fileSize; }
    void setFileSize(const QString& v) { m_fileSize = v; }

    static QString stampOf(const QString& path);
    static QString sizeOf(const QString& path);
    static constexpr const char* dateFormat = "dd.MM.yyyy hh:mm:ss";

private:
    bool loadCaseRecordProject(bool container);
    bool loadProjectDataOnly();
    void takeProjectData(CRProjectData* data, const QString& dateText);
    bool fail();

    Status m_status = Invalid;
    QDateTime m_date;
    QString m_name;
    QString m_description;
    QString m_author;
    QString m_organisation;
    int m_number;
    QString m_filePath;
    QString m_fileStamp;
    QString m_fileSize;
    std::unique_ptr<ArchiveProjectInfo> m_archive;
};

}  // namespace kernel
