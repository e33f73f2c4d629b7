#pragma once

#include <vtkSmartPointer.h>

#include <cstdint>

#include "resources/KRV_Resource.h"

#include <vtkPolyData.h>

// A surface as VTK poly data; point normals are completed when data is set.
class KRV_ResourceMesh : public KRV_Resource {
    Q_OBJECT
public:
    KRV_ResourceMesh(const QString& fileName, vtkPolyData* polyData);
    ~KRV_ResourceMesh() override;

    KrvResourceType typeId() const override { return KrvResourceType::Mesh; }
    QString typeWord() const override { return tr("mesh", "Single word describing this resource typ."); }
    bool isEmpty() const override;
    // Whether every cell names points the mesh has, as many as its kind
    // needs; VTK's filters read past the points (or through a null cell
    // table) of a mesh that fails this.
    static bool cellsNameExistingPoints(vtkPolyData* poly);
    std::uint64_t sizeEstimate() const override;
    KRV_Resource* clone() const override;
    bool load(const QString& fileName, const QString& format, ThreadProgress* progress) override;
    bool reload(ThreadProgress* progress) override;
    bool save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
              ThreadProgress* progress, QStringList* messages) override;
    bool companionFileNames(const QString& fileName, const QString& format, QString* headerFile,
                            QString* dataFile) override;
    bool loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                        std::istream* dataStream, ThreadProgress* progress) override;
    bool saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                      std::ostream* dataStream, ThreadProgress* progress, QStringList* messages) override;

    vtkPolyData* polyData() const { return m_polyData; }
    // Moves whenever any mesh resource is given other data: a mesh kept
    // from polyData() is still its resource's while it stays.
    static std::uint64_t meshChanges();
    // Holds data itself when it has point normals, else a copy completed with
    // them; the caller's mesh is never changed.
    void setPolyData(vtkPolyData* data, const QStringList* messageList = nullptr);
    bool hasColors() const;
    static QString meshFormatForFile(const QString& fileName);
    static bool copyStream(std::istream& from, std::ostream& to);

    bool writeVtp(const QString& fileName, ThreadProgress* progress, QStringList* messages);
    bool writeStl(const QString& fileName, ThreadProgress* progress, QStringList* messages);
    bool writeInventor(const QString& fileName, ThreadProgress* progress, QStringList* messages);
    // OBJ, PLY, STEP, IGES and VRML through the program's mesh exporters.
    bool writeByExporter(const QString& format, const QString& fileName, ThreadProgress* progress,
                         QStringList* messages, const KRV_SaveOptions& options);

private:
    // A file name, data, and only points at finite positions: no file format
    // holds a NaN or infinite coordinate that readers take back.
    bool checkWritable(const QString& fileName, QStringList* messages) const;
    // A VTK file writer (set up by `configure`) writing beside the target.
    // The save's result line, and the progress at its end when `reportDone`.
    void reportWritten(bool ok, unsigned long code, const QString& reason, const QString& fileName,
                       ThreadProgress* progress, QStringList* messages, bool reportDone) const;
    template <typename Writer, typename Configure>
    bool writeWithVtk(const QString& fileName, ThreadProgress* progress, QStringList* messages, bool reportDone,
                      Configure configure);

    vtkSmartPointer<vtkPolyData> m_polyData;
};
