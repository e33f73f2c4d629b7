/*
 * Holds one surface as VTK poly data, completes its point normals, and writes and reads it in
 * several formats. New data enters through setPolyData, which also moves a process-wide change
 * count; loadFromStream checks the text and then the cells before it hands a mesh over. A save
 * picks a writer by format, after swapping in a placed copy if the options carry a world matrix.
 * The file writers run checkWritable first, write beside the target and rename on success, then
 * add the outcome to the caller's message list.
 */
#include "resources/KRV_ResourceMesh.h"

#include "resources/MeshCopy.h"
#include "resources/MeshPlacement.h"

#include "resources/BinaryStlWriter.h"

#include "dataset/VtkXmlHeaderCheck.h"

#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"
#include "io/ImportedMeshCheck.h"
#include "io/VtkErrorCodeTranslator.h"
#include "resources/VtkFileWriting.h"

#include <QFile>
#include <QFileInfo>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkIVWriter.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkSTLWriter.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <atomic>
#include <cmath>
#include <clocale>
#include <locale.h>
#include <sstream>

namespace {

// The "C" numeric locale for this thread only, restored on leaving: writers
// that print numbers with the C library must not depend on the user's locale,
// and a process-wide change would race with every other thread.
class CNumericLocale {
public:
    CNumericLocale() : c(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0)))
    {
        // newlocale returns null on failure. The thread then keeps its own locale, and the
        // destructor has nothing to undo.
        if (c)
            previous = uselocale(c);
    }
    ~CNumericLocale()
    {
        if (c) {
            // The thread has to leave c before c is freed: freeing a locale that is still in use
            // is undefined.
            uselocale(previous);
            freelocale(c);
        }
    }
    // A copy would restore and free the same locale a second time.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c;
    locale_t previous = static_cast<locale_t>(0);
};

// Collects the text of VTK error and warning events of one object.
class ErrorCollector : public vtkCommand {
public:
    // vtkSmartPointer::New() calls this and takes over the one reference a new VTK object starts
    // with.
    static ErrorCollector* New() { return new ErrorCollector; }
    void Execute(vtkObject*, unsigned long, void* callData) override
    {
        // Error and warning events pass their text as a C string. Other events pass other types,
        // so this observer may be attached to those two only. Several texts are joined without a
        // separator.
        if (callData)
            text += static_cast<const char*>(callData);
    }
    std::string text;
};

}  // namespace

KRV_ResourceMesh::KRV_ResourceMesh(const QString& fileName, vtkPolyData* polyData) : KRV_Resource(fileName)
{
    // A null mesh equals the still empty member, so setPolyData returns at once and the change
    // count does not move.
    setPolyData(polyData);
}

KRV_ResourceMesh::~KRV_ResourceMesh() = default;

namespace {
// One count for all mesh resources: a move tells that some mesh changed, not which one.
std::atomic<std::uint64_t> meshDataChanges{0};
}

std::uint64_t KRV_ResourceMesh::meshChanges()
{
    // Pairs with the release in setPolyData: a thread that sees the new count also sees the writes
    // made before it.
    return meshDataChanges.load(std::memory_order_acquire);
}

void KRV_ResourceMesh::setPolyData(vtkPolyData* data, const QStringList* messageList)
{
    // Setting the mesh already held changes nothing, not even the flags or the messages. A mesh
    // that had to be completed is held as a copy, so passing its source again gets past this test
    // and computes the normals again.
    if (data == m_polyData.GetPointer())
        return;
    m_polyData = data;
    hasData = data != nullptr;
    // Only a caller that hands over messages marks the data as loaded here. loadFromStream passes
    // none and therefore sets its flags after this call.
    loaded = false;
    incomplete = false;
    if (messageList) {
        loaded = true;
        messages = *messageList;
    }
    if (data) {
        vtkDataArray* normals = data->GetPointData()->GetNormals();
        // A normals array without tuples counts as missing, since nothing could be read from it.
        if (!normals || normals->GetNumberOfTuples() == 0) {
            auto filter = vtkSmartPointer<vtkPolyDataNormals>::New();
            filter->SetInputData(data);
            filter->ComputePointNormalsOn();
            filter->ComputeCellNormalsOff();
            filter->Update();
            // The caller's mesh stays as it was (the filter may split points):
            // the resource holds the completed copy.
            auto completed = vtkSmartPointer<vtkPolyData>::New();
            completed->DeepCopy(filter->GetOutput());
            m_polyData = completed;
        }
    }
    // Comes last, so that whoever sees the new count finds the finished mesh, normals included.
    meshDataChanges.fetch_add(1, std::memory_order_acq_rel);
}

bool KRV_ResourceMesh::isEmpty() const
{
    // Points alone do not count: a mesh with 100 points but no polygons, vertices, lines or strips
    // is empty.
    return !m_polyData || (m_polyData->GetNumberOfPolys() == 0 && m_polyData->GetNumberOfVerts() == 0 &&
                           m_polyData->GetNumberOfLines() == 0 && m_polyData->GetNumberOfStrips() == 0);
}

std::uint64_t KRV_ResourceMesh::sizeEstimate() const
{
    // VTK reports the size in units of 1024 bytes, so 3 becomes 3072. Widening comes before the
    // multiplication, which could overflow a 32-bit unsigned long for large meshes.
    return m_polyData ? std::uint64_t(m_polyData->GetActualMemorySize()) * 1024 : 0;
}

bool KRV_ResourceMesh::hasColors() const
{
    // Goes by the array names alone; colours stored under another name are not found.
    return m_polyData &&
           (m_polyData->GetPointData()->HasArray("RGB") || m_polyData->GetPointData()->HasArray("RGBA"));
}

KRV_Resource* KRV_ResourceMesh::clone() const
{
    // The copy is deep, so a save of the clone on another thread does not share points or cells
    // with this mesh.
    return new KRV_ResourceMesh(fileName(), krv::deepCopyMesh(m_polyData));
}

bool KRV_ResourceMesh::load(const QString&, const QString&, ThreadProgress*)
{
    // Mesh files are read by the load task through the mesh importers.
    hasData = false;
    loaded = false;
    return false;
}

bool KRV_ResourceMesh::reload(ThreadProgress* progress)
{
    // Ends in load(), which reads nothing for meshes, so the result is false.
    return load(fileName(), QString(), progress);
}

QString KRV_ResourceMesh::meshFormatForFile(const QString& fileName)
{
    const int dot = fileName.lastIndexOf('.');
    // "Part.STL" gives "stl". A name without a dot, or with an ending not in the list below, gives
    // "vtp".
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    static const QStringList own{"vtp", "stl", "iv", "obj", "igs", "step"};
    return own.contains(suffix) ? suffix : QStringLiteral("vtp");
}

bool KRV_ResourceMesh::save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
                            ThreadProgress* progress, QStringList* messageList)
{
    const QString fmt = format.isEmpty() ? meshFormatForFile(fileName) : format.toLower();
    // An export writes the mesh where its world matrix puts it; the mesh
    // itself keeps its own coordinates.
    if (options.contains(krv::worldMatrixOption())) {
        const auto matrix = krv::worldMatrixFromText(options.value(krv::worldMatrixOption()));
        // A matrix that cannot be read or cannot place the mesh fails the save before any file is
        // touched, rather than writing the mesh in the wrong place.
        if (!matrix || !krv::placesMesh(*matrix)) {
            if (messageList)
                *messageList << tr("The 3D model's world matrix cannot place it; %1 was not written.").arg(fileName);
            return false;
        }
        // With an identity matrix, or without a mesh, the normal path below does the work; there
        // checkWritable reports the missing mesh.
        if (!krv::isIdentity(*matrix) && m_polyData) {
            // The placed copy is written in the mesh's stead, for this save only.
            vtkSmartPointer<vtkPolyData> own = m_polyData;
            // `own` keeps the mesh alive while the member points to the placed copy. The member is
            // assigned directly, not through setPolyData, so the change count and the flags stay
            // as they were.
            m_polyData = krv::placedInWorld(own, *matrix);
            KRV_SaveOptions rest = options;
            // Without this the nested save would find the option again and place the already
            // placed copy once more, without end.
            rest.remove(krv::worldMatrixOption());
            const bool saved = save(fileName, format, rest, progress, messageList);
            m_polyData = own;
            return saved;
        }
    }
    if (fmt == "vtp")
        return writeVtp(fileName, progress, messageList);
    if (fmt == "stl")
        return writeStl(fileName, progress, messageList);
    if (fmt == "iv")
        return writeInventor(fileName, progress, messageList);
    if (fmt == "obj" || fmt == "ply" || fmt == "wrl" || fmt == "step" || fmt == "igs")
        return writeByExporter(fmt, fileName, progress, messageList, options);
    if (messageList)
        *messageList << tr("Unsupported file format \"%1\"").arg(format);
    return false;
}

bool KRV_ResourceMesh::checkWritable(const QString& fileName, QStringList* messageList) const
{
    if (fileName.isEmpty()) {
        if (messageList)
            *messageList << noFileNameMessage();
        return false;
    }
    if (!m_polyData) {
        if (messageList)
            *messageList << noDataMessage(fileName);
        return false;
    }
    // A mesh without a points object passes; with one, the first point that is not finite ends the
    // search and is named in the message.
    if (vtkPoints* points = m_polyData->GetPoints()) {
        double p[3];
        for (vtkIdType i = 0, n = points->GetNumberOfPoints(); i < n; ++i) {
            points->GetPoint(i, p);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                if (messageList)
                    *messageList << saveResultMessages(
                        false, fileName,
                        {tr("Point %1 of the mesh lies at %2, %3, %4: a coordinate that is not a finite number")
                             .arg(i)
                             .arg(p[0])
                             .arg(p[1])
                             .arg(p[2])});
                return false;
            }
        }
    }
    return true;
}

// Joins the three steps of a VTK save: the check, the write and the report. If the check fails it
// has already given its message, so reportWritten is not reached and the progress does not move.
// `configure` gets the writer for settings such as the binary file type.
template <typename Writer, typename Configure>
bool KRV_ResourceMesh::writeWithVtk(const QString& fileName, ThreadProgress* progress, QStringList* messageList,
                                    bool reportDone, Configure configure)
{
    if (!checkWritable(fileName, messageList))
        return false;
    int written = 0;
    unsigned long code = 0;
    QString reason;
    // Placed only when written, error-free, not cancelled and renamed in.
    const bool ok = writeVtkFile<Writer>(m_polyData, fileName, progress, configure, written, code, reason);
    reportWritten(ok, code, reason, fileName, progress, messageList, reportDone);
    return ok;
}

bool KRV_ResourceMesh::writeVtp(const QString& fileName, ThreadProgress* progress, QStringList* messageList)
{
    // The one format whose writer does not ask reportWritten to set the progress to 1.0.
    return writeWithVtk<vtkXMLPolyDataWriter>(fileName, progress, messageList, false, [](vtkXMLPolyDataWriter*) {});
}

bool KRV_ResourceMesh::writeStl(const QString& fileName, ThreadProgress* progress, QStringList* messageList)
{
    // A null mesh takes this branch too: handles() is not asked about it, and checkWritable inside
    // writeWithVtk reports it.
    if (!m_polyData || !krv::BinaryStlWriter::handles(m_polyData))
        return writeWithVtk<vtkSTLWriter>(fileName, progress, messageList, true,
                                          [](vtkSTLWriter* w) { w->SetFileTypeToBinary(); });
    if (!checkWritable(fileName, messageList))
        return false;
    unsigned long code = 0;
    QString reason;
    const bool ok = krv::resourceServices().writeBesideAndRename({fileName}, [&](const QStringList& siblings) {
        code = krv::BinaryStlWriter::write(m_polyData, QFile::encodeName(siblings[0]).toStdString(), progress);
        // A cancel makes the write a failure even if the writer returned 0, so a partial file does
        // not count as saved.
        return code == 0 && !ThreadProgress::canceledOf(progress);
    }, &reason);
    reportWritten(ok, code, reason, fileName, progress, messageList, true);
    return ok;
}

void KRV_ResourceMesh::reportWritten(bool ok, unsigned long code, const QString& reason, const QString& fileName,
                                     ThreadProgress* progress, QStringList* messageList, bool reportDone) const
{
    if (messageList)
        *messageList << saveResultMessages(
            ok, fileName, {ok ? QString() : saveFailureDetail(reason, code, progress, fileName, typeWord())});
    if (reportDone)
        ThreadProgress::updateOf(progress, 1.0);
}

bool KRV_ResourceMesh::writeInventor(const QString& fileName, ThreadProgress* progress, QStringList* messageList)
{
    // Has to live until the writer is done. Under a locale with a decimal comma, 0.5 could
    // otherwise be written as "0,5".
    CNumericLocale cLocale;
    return writeWithVtk<vtkIVWriter>(fileName, progress, messageList, true, [](vtkIVWriter*) {});
}

bool KRV_ResourceMesh::writeByExporter(const QString& format, const QString& fileName, ThreadProgress* progress,
                                       QStringList* messageList, const KRV_SaveOptions& options)
{
    if (!checkWritable(fileName, messageList))
        return false;
    QString detail;
    bool ok = false;
    {
        // The block ends the C locale before the result line is made and the progress is moved.
        CNumericLocale cLocale;
        QString reason;
        // Kept apart from `ok`: the exporter may succeed while the empty-file check, a cancel or
        // the rename still fails the save.
        bool exported = false;
        ok = krv::resourceServices().writeBesideAndRename({fileName}, [&](const QStringList& siblings) {
            exported = krv::resourceServices().exportMesh(format, m_polyData, siblings[0], options, progress, &detail);
            // The VRML exporter reports nothing: an empty or missing file is its failure.
            return exported && QFileInfo(siblings[0]).size() > 0 && !ThreadProgress::canceledOf(progress);
        }, &reason);
        // An exporter that said it succeeded gives no reason for the failure.
        if (!ok && (!reason.isEmpty() || exported || detail.isEmpty()))
            detail = saveFailureDetail(reason, 0, progress, fileName, typeWord());
    }
    if (messageList)
        *messageList << saveResultMessages(ok, fileName, {ok ? QString() : detail});
    ThreadProgress::updateOf(progress, 1.0);
    return ok;
}

bool KRV_ResourceMesh::companionFileNames(const QString& fileName, const QString&, QString* headerFile,
                                          QString* dataFile)
{
    if (headerFile)
        *headerFile = fileName;
    if (dataFile)
        dataFile->clear();
    // A mesh is a single file: the header name is the file itself and there is no data file.
    return false;
}

bool KRV_ResourceMesh::copyStream(std::istream& from, std::ostream& to)
{
    char block[4096];
    while (from.good()) {
        from.read(block, sizeof block);
        // The last read is usually short, so gcount() and not the block size is written: 10000
        // bytes go as 4096, 4096 and 1808. That short read also sets the fail bit, which is why
        // success is judged by eof(). An empty stream copies nothing and succeeds.
        to.write(block, from.gcount());
    }
    return from.eof() && !to.fail() && !to.bad();
}

bool KRV_ResourceMesh::loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                                      std::istream*, ThreadProgress* progress)
{
    // These early exits leave the resource's mesh and flags untouched.
    if (fileName.isEmpty() || !headerStream)
        return false;
    const QString fmt = format.isEmpty() ? meshFormatForFile(fileName) : format.toLower();
    bool ok = false;
    if (fmt == "vtp") {
        std::ostringstream text;
        if (!copyStream(*headerStream, text))
            return false;
        // VTK's reader trusts the sizes in the text: what the entry cannot
        // hold is refused before it allocates (or divides) by them.
        std::string reason;
        if (!vorl::detail::checkVtkXmlText(text.str(), reason)) {
            messages << tr("Cannot read the mesh %1: %2").arg(fileName, QString::fromStdString(reason));
            ThreadProgress::updateOf(progress, 1.0);
            setSourceFileName(fileName);
            hasData = false;
            loaded = true;
            return false;
        }
        auto reader = vtkSmartPointer<vtkXMLPolyDataReader>::New();
        auto errors = vtkSmartPointer<ErrorCollector>::New();
        reader->AddObserver(vtkCommand::ErrorEvent, errors);
        reader->AddObserver(vtkCommand::WarningEvent, errors);
        reader->ReadFromInputStringOn();
        reader->SetInputString(text.str());
        reader->Update();
        const unsigned long code = reader->GetErrorCode();
        auto data = vtkSmartPointer<vtkPolyData>::New();
        // Detaches the mesh from the reader, which goes away at the end of this block.
        data->DeepCopy(reader->GetOutput());
        ok = code == 0;
        // The reader can raise an error or warning event and still return code 0, so collected
        // text alone also fails the load.
        if (!errors->text.empty()) {
            messages << QString::fromStdString(errors->text);
            ok = false;
        }
        // Normals and every later step index points by the cells' ids
        // without looking: a mesh with a cell naming a missing point is
        // dropped before anything uses it.
        if (!cellsNameExistingPoints(data)) {
            messages << tr("Cannot read the mesh %1: a cell names a point that does not exist, or fewer points "
                           "than its kind needs")
                            .arg(fileName);
            data = vtkSmartPointer<vtkPolyData>::New();
            ok = false;
        }
        // setPolyData sets hasData for whatever it is given and clears loaded, so both flags are
        // set after it. A mesh read with errors is still held, but hasData is then false.
        setPolyData(data);
    } else {
        messages << tr("KRV_ResourceMesh: Unknown file extension \"%1\", don't know how to load from stream").arg(fmt);
    }
    ThreadProgress::updateOf(progress, 1.0);
    setSourceFileName(fileName);
    hasData = m_polyData && ok;
    // Means that the attempt is over, also after a failure; hasData tells whether it brought a
    // mesh.
    loaded = true;
    return ok;
}

bool KRV_ResourceMesh::saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                                    std::ostream*, ThreadProgress* progress, QStringList* messageList)
{
    QStringList scratch;
    // Lets the steps below add messages without testing for a null list each time.
    QStringList& out = messageList ? *messageList : scratch;
    if (fileName.isEmpty()) {
        out << noFileNameMessage();
        return false;
    }
    if (!headerStream) {
        out << nullStreamMessage(fileName);
        return false;
    }
    if (!m_polyData) {
        out << noDataMessage(fileName);
        return false;
    }
    const QString fmt = format.isEmpty() ? meshFormatForFile(fileName) : format.toLower();
    if (fmt != "vtp") {
        out << unsupportedFormatMessage(fileName, format);
        return false;
    }
    auto writer = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
    writer->SetInputData(m_polyData);
    // The whole file is built in memory first, so an error in the writer leaves the caller's
    // stream without a partial mesh.
    writer->WriteToOutputStringOn();
    auto callback = ThreadProgress::createVtkProgressCallback(progress);
    if (progress)
        writer->AddObserver(vtkCommand::ProgressEvent, callback.GetPointer());
    const int written = writer->Write();
    const unsigned long code = writer->GetErrorCode();
    const bool ok = written == 1 && code == 0;
    if (ok) {
        const std::string text = writer->GetOutputString();
        headerStream->write(text.data(), static_cast<std::streamsize>(text.size()));
        if (headerStream->fail()) {
            out << tr("Cannot save %1 to stream %2: error while copying data").arg(typeWord(), fileName);
            return false;
        }
    }
    out << saveResultMessages(ok, fileName,
                              {VtkErrorCodeTranslator::saveResultMessage(unsigned(code), fileName, typeWord())});
    return ok;
}

bool KRV_ResourceMesh::cellsNameExistingPoints(vtkPolyData* poly)
{
    QString reason;
    // Callers need only the yes or no, so the reason is dropped.
    return krv::cellsFitTheirPoints(poly, reason);
}

#include "moc_KRV_ResourceMesh.cpp"
