#pragma once

#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iosfwd>

class ThreadProgress;

enum class KrvResourceType { None = 0, Image = 1, Mask = 2, Mesh = 3, Thumbnail = 4, Picture = 5, Texture = 6 };

using KRV_SaveOptions = QMap<QString, QString>;

// One file of a project's data folder (or entry of the project container)
// together with the data read from it. Loads and saves report through
// message lists, never by exceptions.
class KRV_Resource : public QObject {
    Q_OBJECT
public:
    explicit KRV_Resource(const QString& fileName);
    ~KRV_Resource() override;

    virtual KrvResourceType typeId() const = 0;
    virtual QString typeWord() const = 0;
    virtual bool isEmpty() const = 0;
    virtual std::uint64_t sizeEstimate() const = 0;
    virtual KRV_Resource* clone() const = 0;
    virtual bool load(const QString& fileName, const QString& format, ThreadProgress* progress) = 0;
    virtual bool reload(ThreadProgress* progress) = 0;
    virtual bool save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
                      ThreadProgress* progress, QStringList* messages) = 0;
    virtual bool saveToOwnFile(ThreadProgress* progress, QStringList* messages);
    virtual bool companionFileNames(const QString& fileName, const QString& format, QString* headerFile,
                                    QString* dataFile) = 0;
    // Every file that a save to fileName in format writes: the name itself
    // or the files it stands for (a MetaImage's data file, the slices of a
    // picture stack). An export asks about each of them before it writes.
    virtual QStringList savedFileNames(const QString& fileName, const QString& format,
                                       const KRV_SaveOptions& options) const;
    virtual bool loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                                std::istream* dataStream, ThreadProgress* progress) = 0;
    virtual bool saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                              std::ostream* dataStream, ThreadProgress* progress, QStringList* messages) = 0;

    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& name) { m_fileName = name; }
    const QString& sourceFileName() const { return m_sourceFileName; }
    void setSourceFileName(const QString& name) { m_sourceFileName = name; }
    int id() const { return m_id; }

    QString noFileNameMessage() const;
    QString noDataMessage(const QString& fileName) const;
    QString nullStreamMessage(const QString& fileName) const;
    QString noStreamImplementationMessage(const QString& fileName) const;
    QString unsupportedFormatMessage(const QString& fileName, const QString& format) const;
    static QStringList saveResultMessages(bool success, const QString& fileName, const QStringList& details);
    static bool hasOption(const KRV_SaveOptions& options, const QString& key);
    static bool isOptionTrue(const KRV_SaveOptions& options, const QString& key);
    static void replaceSuffix(const QString& fileName, const QString& suffix, QString* out);

    bool hasData = false;
    bool loaded = false;
    bool incomplete = false;
    QStringList messages;
    // Guards replacing the data; taken for writing before the resource is deleted.
    QReadWriteLock lock{QReadWriteLock::Recursive};

private:
    QString m_fileName;
    QString m_sourceFileName;
    int m_id;
};
