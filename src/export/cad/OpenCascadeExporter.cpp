#include "export/cad/OpenCascadeExporter.h"

#include <APIHeaderSection_MakeHeader.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressScope.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <StepData_StepModel.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCleanPolyData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangleFilter.h>

#include <QString>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "core/AtomicFileWrite.h"
#include "core/Progress.h"

namespace {

// Open CASCADE's progress passed on to ours; the whole export is 0 to 1.
class OpenCascadeExporterProgress : public Message_ProgressIndicator {
public:
    explicit OpenCascadeExporterProgress(vorl::Progress* progress) : m_progress(progress) {}

    Standard_Boolean UserBreak() override { return m_progress && m_progress->canceled(); }

    void Show(const Message_ProgressScope&, const Standard_Boolean) override
    {
        if (m_progress)
            m_progress->report(std::min(1.0, std::max(0.0, GetPosition())));
    }

private:
    vorl::Progress* m_progress;
};

bool finite(const gp_Pnt& p)
{
    return std::isfinite(p.X()) && std::isfinite(p.Y()) && std::isfinite(p.Z());
}

TopoDS_Shape convert(vtkPolyData* mesh, const Message_ProgressRange& range)
{
    TopoDS_Compound compound;
    TopoDS_Builder builder;
    builder.MakeCompound(compound);
    if (!mesh)
        return compound;

    vtkNew<vtkCleanPolyData> cleaner;
    cleaner->SetInputData(mesh);
    // Merge coincident points and drop cells that collapse: they would give
    // no face anyway. Lines and vertices are not written.
    cleaner->PointMergingOn();
    cleaner->ConvertLinesToPointsOn();
    cleaner->ConvertPolysToLinesOn();
    cleaner->ConvertStripsToPolysOn();
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(cleaner->GetOutputPort());
    triangles->PassVertsOff();
    triangles->PassLinesOff();
    triangles->Update();
    vtkPolyData* output = triangles->GetOutput();
    vtkPoints* points = output->GetPoints();
    vtkCellArray* polys = output->GetPolys();
    const vtkIdType count = polys ? polys->GetNumberOfCells() : 0;
    if (!points || count == 0)
        return compound;

    Message_ProgressScope scope(range, nullptr, double(count));
    auto it = vtk::TakeSmartPointer(polys->NewIterator());
    vtkIdType size = 0;
    const vtkIdType* ids = nullptr;
    vtkIdType done = 0;
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell(), ++done) {
        // Polling per triangle would cost more than the faces themselves.
        if ((done & 1023) == 0) {
            if (!scope.More())
                return TopoDS_Shape();
            scope.Next(done == 0 ? 0.0 : 1024.0);
        }
        it->GetCurrentCell(size, ids);
        if (size != 3)
            continue;
        double c[3][3];
        for (int k = 0; k < 3; ++k)
            points->GetPoint(ids[k], c[k]);
        const gp_Pnt p0(c[0][0], c[0][1], c[0][2]), p1(c[1][0], c[1][1], c[1][2]), p2(c[2][0], c[2][1], c[2][2]);
        if (!finite(p0) || !finite(p1) || !finite(p2))
            continue;
        if (p0.XYZ().IsEqual(p1.XYZ(), 0.0) || p0.XYZ().IsEqual(p2.XYZ(), 0.0))
            continue;
        BRepBuilderAPI_MakePolygon polygon(BRepBuilderAPI_MakeVertex(p0).Vertex(),
                                           BRepBuilderAPI_MakeVertex(p1).Vertex(),
                                           BRepBuilderAPI_MakeVertex(p2).Vertex(), Standard_True);
        // Wire() and Face() throw when nothing could be made (one collinear
        // triangle must not end the whole export).
        if (!polygon.IsDone())
            continue;
        const TopoDS_Wire wire = polygon.Wire();
        if (wire.IsNull())
            continue;
        BRepBuilderAPI_MakeFace face(wire, Standard_False);
        if (!face.IsDone())
            continue;
        const TopoDS_Face made = face.Face();
        if (!made.IsNull())
            builder.Add(compound, made);
    }
    return compound;
}

// Open CASCADE's IGES and STEP set-up keeps process-wide state.
std::mutex& controllerLock()
{
    static std::mutex lock;
    return lock;
}

Handle(TCollection_HAsciiString) ascii(const char* text)
{
    return new TCollection_HAsciiString(text);
}

// The name of the file the user chose. A caller that writes beside the
// target hands over its temporary (".<name>.<pid>-<serial>.vorltmp"), whose
// name no reader of the file should see.
std::string finalFileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string suffix = ".vorltmp";
    if (name.size() > suffix.size() + 1 && name[0] == '.'
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        const std::size_t dot = name.rfind('.', name.size() - suffix.size() - 1);
        if (dot != std::string::npos && dot > 1) {
            const std::string target = name.substr(1, dot - 1);
            if (vorl::AtomicFileWrite::isTemporaryName(name, target))
                return target;
        }
    }
    return name;
}

// Open CASCADE doubles every backslash of a header string, as a literal
// backslash must be, so the escapes below are made with this byte instead
// and turned into backslashes in the written header (markedStepHeader). No
// character of a name gives it: control characters are escaped too.
constexpr char stepEscapeMark = '\x01';

// ISO 10303-21 strings are ASCII: other characters go in \X2\ (UCS-2) or
// \X4\ (UCS-4) runs; quotes and backslashes are doubled by the writer.
std::string stepString(const std::string& utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto directive = [](char kind) { return std::string{stepEscapeMark, 'X', kind, stepEscapeMark}; };
    const QVector<uint> points = QString::fromUtf8(utf8.data(), int(utf8.size())).toUcs4();
    std::string out;
    int run = 0;  // hex digits per character in the open escape; 0 outside one
    for (const uint c : points) {
        const int wanted = c >= 0x20 && c < 0x7F ? 0 : c > 0xFFFF ? 8 : 4;
        if (wanted != run) {
            if (run != 0)
                out += directive('0');
            if (wanted != 0)
                out += directive(wanted == 4 ? '2' : '4');
            run = wanted;
        }
        if (wanted == 0) {
            out += char(c);
            continue;
        }
        for (int shift = (wanted - 1) * 4; shift >= 0; shift -= 4)
            out += hex[(c >> shift) & 0xF];
    }
    if (run != 0)
        out += directive('0');
    return out;
}

// Turns the escape marks of the header of a written STEP file into
// backslashes, in place (the same length); false when the file cannot be
// read or written.
bool markedStepHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The header is a few lines; a name takes at most a few KiB escaped.
    std::string head(64 * 1024, '\0');
    ssize_t got = 0;
    while (got < ssize_t(head.size())) {
        const ssize_t n = ::pread(fd, &head[std::size_t(got)], head.size() - std::size_t(got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    head.resize(got > 0 ? std::size_t(got) : 0);
    const std::size_t end = std::min(head.find("ENDSEC;"), head.size());
    bool ok = true;
    for (std::size_t i = head.find(stepEscapeMark); ok && i < end; i = head.find(stepEscapeMark, i + 1))
        ok = ::pwrite(fd, "\\", 1, off_t(i)) == 1;
    return ::close(fd) == 0 && ok;
}

// IGES strings are plain ASCII without an escape: letters lose their
// accents, and what has no ASCII form becomes '_'.
std::string igesString(const std::string& utf8)
{
    const QVector<uint> points = QString::fromUtf8(utf8.data(), int(utf8.size()))
                                     .normalized(QString::NormalizationForm_KD)
                                     .toUcs4();
    std::string out;
    for (const uint c : points) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            continue;
        out += c >= 0x20 && c < 0x7F ? char(c) : '_';
    }
    return out;
}

// Runs an export: Open CASCADE failures and exhausted memory stay here.
template <typename Work>
OpenCascadeExporterError guarded(Work work)
{
    try {
        return work();
    } catch (const Standard_Failure& failure) {
        const char* text = failure.GetMessageString();
        return OpenCascadeExporterError(std::string(text ? text : ""));
    } catch (const std::bad_alloc&) {
        return OpenCascadeExporterError(OpenCascadeExporterError::Unknown);
    } catch (...) {
        return OpenCascadeExporterError(OpenCascadeExporterError::Unknown);
    }
}

}  // namespace

std::uint64_t OpenCascadeExporter::defaultMemoryLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) / 2 : (std::uint64_t(1) << 32);
}

bool OpenCascadeExporter::fitsInMemory() const
{
    if (!m_mesh)
        return true;
    // Triangles the mesh gives after triangulation, counted without it.
    std::uint64_t triangles = 0;
    for (vtkCellArray* cells : {m_mesh->GetPolys(), m_mesh->GetStrips()}) {
        if (!cells)
            continue;
        const auto ids = std::uint64_t(cells->GetNumberOfConnectivityIds());
        const auto count = std::uint64_t(cells->GetNumberOfCells());
        triangles += ids > 2 * count ? ids - 2 * count : 0;
    }
    constexpr std::uint64_t bytesPerFace = 50 * 1024;
    return triangles <= m_memoryLimit / bytesPerFace;
}

TopoDS_Shape OpenCascadeExporter::convertToShape(vtkPolyData* mesh, vorl::Progress* progress)
{
    Handle(OpenCascadeExporterProgress) indicator = new OpenCascadeExporterProgress(progress);
    return convert(mesh, indicator->Start());
}

OpenCascadeExporterError OpenCascadeExporter::exportStep()
{
    if (!fitsInMemory())
        return OpenCascadeExporterError(OpenCascadeExporterError::TooLarge);
    return guarded([this] {
        Handle(OpenCascadeExporterProgress) indicator = new OpenCascadeExporterProgress(m_progress);
        Message_ProgressScope whole(indicator->Start(), nullptr, 10.0);
        const TopoDS_Shape shape = convert(m_mesh, whole.Next(4.0));
        if (shape.IsNull() || !whole.More())
            return OpenCascadeExporterError(OpenCascadeExporterError::Cancelled);

        STEPControl_Writer writer;
        if (writer.Transfer(shape, STEPControl_AsIs, Standard_True, whole.Next(5.0)) != IFSelect_RetDone)
            return OpenCascadeExporterError(whole.More() ? OpenCascadeExporterError::StepTransferFailed
                                                         : OpenCascadeExporterError::Cancelled);
        if (!whole.More())
            return OpenCascadeExporterError(OpenCascadeExporterError::Cancelled);

        APIHeaderSection_MakeHeader header(writer.Model(Standard_False));
        header.SetName(ascii(stepString(finalFileName(m_fileName)).c_str()));
        header.SetAuthorValue(1, ascii("Harvelt"));
        header.SetOrganizationValue(1, ascii("Harvelt"));
        header.SetOriginatingSystem(ascii("Harvelt"));
        header.SetDescriptionValue(1, ascii("Harvelt Model"));

        bool written = false;
        const bool replaced = vorl::AtomicFileWrite::writeFile(m_fileName, [&](const std::string& temporary) {
            written = writer.Write(temporary.c_str()) == IFSelect_RetDone && markedStepHeader(temporary);
            return written;
        });
        if (!replaced)
            return OpenCascadeExporterError(OpenCascadeExporterError::StepWriteFailed);
        whole.Next(1.0);
        return OpenCascadeExporterError(OpenCascadeExporterError::Success);
    });
}

OpenCascadeExporterError OpenCascadeExporter::exportIges()
{
    if (!fitsInMemory())
        return OpenCascadeExporterError(OpenCascadeExporterError::TooLarge);
    return guarded([this] {
        Handle(OpenCascadeExporterProgress) indicator = new OpenCascadeExporterProgress(m_progress);
        Message_ProgressScope whole(indicator->Start(), nullptr, 10.0);
        const TopoDS_Shape shape = convert(m_mesh, whole.Next(4.0));
        if (shape.IsNull() || !whole.More())
            return OpenCascadeExporterError(OpenCascadeExporterError::Cancelled);

        {
            std::lock_guard<std::mutex> lock(controllerLock());
            IGESControl_Controller::Init();
        }
        IGESControl_Writer writer;
        IGESData_GlobalSection global = writer.Model()->GlobalSection();
        global.SetAuthorName(ascii("Harvelt"));
        global.SetCompanyName(ascii("Harvelt"));
        global.SetSendName(ascii("Harvelt Quorvane"));
        global.SetFileName(ascii(igesString(finalFileName(m_fileName)).c_str()));
        writer.Model()->SetGlobalSection(global);

        writer.AddShape(shape, whole.Next(5.0));
        if (!whole.More())
            return OpenCascadeExporterError(OpenCascadeExporterError::Cancelled);
        writer.ComputeModel();
        const bool replaced = vorl::AtomicFileWrite::writeFile(m_fileName, [&](const std::string& temporary) {
            return bool(writer.Write(temporary.c_str(), Standard_False));
        });
        if (!replaced)
            return OpenCascadeExporterError(OpenCascadeExporterError::IgesWriteFailed);
        whole.Next(1.0);
        return OpenCascadeExporterError(OpenCascadeExporterError::Success);
    });
}
