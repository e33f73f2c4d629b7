/*
 * Turns the points, point data and cells of a mesh into OBJ text and passes it through one buffer
 * to a file that takes its target's place on commit. RequestData opens the file first, then writes
 * the header, the coordinate records and last the cells, which refer to those records by number.
 * ObjText remembers a failed write, so the helpers in between return nothing and the outcome is
 * read once, at the final flush before the commit.
 */
#include "export/WavefrontObjWriter.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkDataArray.h>
#include <vtkErrorCode.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

#include "core/AtomicFileWrite.h"

vtkStandardNewMacro(vtkWavefrontOBJWriter);

namespace {

// Text gathered in a buffer and handed to the file in large blocks: far
// fewer calls than a stream write per number.
class ObjText {
public:
    // The buffer is tested only at the end of a line, so it can pass BlockSize by part of a line.
    // The extra 256 bytes take up a usual overrun without a new allocation; a longer line, such as
    // a polygon with many points, just makes the string grow.
    explicit ObjText(vorl::AtomicFileWrite& file) : m_file(file) { m_buffer.reserve(BlockSize + 256); }

    void text(const char* s) { m_buffer.append(s); }
    void character(char c) { m_buffer.push_back(c); }
    void number(double value)
    {
        // Six significant digits with sign, point and exponent take at most 13 characters, as in
        // -1.23457e-308, so the conversion cannot run out of room and its error code is not looked
        // at. 1234567 comes out as 1.23457e+06.
        char digits[32];
        // General form with 6 significant digits, as "%.6g" in the C locale.
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
        m_buffer.append(digits, result.ptr);
    }
    void index(vtkIdType pointId)
    {
        // A 64-bit number has at most 19 digits and a sign, so this always fits. Id 0 is written
        // as 1.
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(pointId) + 1);
        m_buffer.append(digits, result.ptr);
    }
    // Ends a line and passes a full block on.
    void endLine()
    {
        m_buffer.push_back('\n');
        // The result can be ignored here because flush() keeps a failure in m_ok and the last call
        // returns it.
        if (m_buffer.size() >= BlockSize)
            flush();
    }
    bool flush()
    {
        // After the first failure nothing more is written, so no later block can land behind a
        // gap. The buffer is still emptied, which keeps memory bounded while the remaining cells
        // run through.
        if (!m_buffer.empty() && m_ok)
            m_ok = m_file.write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr std::size_t BlockSize = 1 << 20;
    vorl::AtomicFileWrite& m_file;
    std::string m_buffer;
    bool m_ok = true;
};

// Writes one record per tuple with exactly `components` numbers, whatever the array holds: missing
// components become 0 and surplus ones are dropped. A texture array with one component 0.5 gives
// "vt 0.5 0", and one with three loses its third.
void writeTuples(ObjText& out, const char* prefix, vtkDataArray* data, int components)
{
    const vtkIdType count = data->GetNumberOfTuples();
    const int available = data->GetNumberOfComponents();
    for (vtkIdType i = 0; i < count; ++i) {
        out.text(prefix);
        for (int c = 0; c < components; ++c) {
            if (c > 0)
                out.character(' ');
            out.number(c < available ? data->GetComponent(i, c) : 0.0);
        }
        out.endLine();
    }
}

// Which numbers follow the point number in a cell record; it must match the arrays written before,
// or the record would refer to lines that do not exist.
enum class Entry { Plain, Texture, Normal, Both };

// For id 4 the forms give 5, 5/5, 5//5 and 5/5/5. The empty middle field of the third keeps the
// normal from being read as a texture coordinate.
void writeEntry(ObjText& out, vtkIdType id, Entry form)
{
    out.index(id);
    switch (form) {
    case Entry::Plain:
        break;
    case Entry::Texture:
        out.character('/');
        out.index(id);
        break;
    case Entry::Normal:
        out.text("//");
        out.index(id);
        break;
    case Entry::Both:
        out.character('/');
        out.index(id);
        out.character('/');
        out.index(id);
        break;
    }
}

// Each point followed by a blank, as vertex, line and polygon records are.
void writeCells(ObjText& out, vtkCellArray* cells, const char* prefix, Entry form)
{
    if (!cells || cells->GetNumberOfCells() == 0)
        return;
    // NewIterator() hands over a reference that TakeSmartPointer releases at the end of the scope.
    // `ids` belongs to the cell array or the iterator and is used only until the next step.
    vtkIdType size = 0;
    const vtkIdType* ids = nullptr;
    auto it = vtk::TakeSmartPointer(cells->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        it->GetCurrentCell(size, ids);
        out.text(prefix);
        for (vtkIdType k = 0; k < size; ++k) {
            writeEntry(out, ids[k], form);
            out.character(' ');
        }
        out.endLine();
    }
}

void writeStrips(ObjText& out, vtkCellArray* strips, Entry form)
{
    if (!strips || strips->GetNumberOfCells() == 0)
        return;
    vtkIdType size = 0;
    const vtkIdType* ids = nullptr;
    auto it = vtk::TakeSmartPointer(strips->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
        it->GetCurrentCell(size, ids);
        // A strip of n points gives n - 2 triangles, and one with fewer than three gives none. Ids
        // 10, 11, 12, 13 give 10 11 12 and then, with the first two swapped, 12 11 13; without the
        // swap the second face would point the other way.
        for (vtkIdType k = 0; k + 2 < size; ++k) {
            const bool odd = (k % 2) != 0;
            const vtkIdType corner[3] = {odd ? ids[k + 1] : ids[k], odd ? ids[k] : ids[k + 1], ids[k + 2]};
            out.text("f ");
            for (int c = 0; c < 3; ++c) {
                if (c > 0)
                    out.character(' ');
                writeEntry(out, corner[c], form);
            }
            out.endLine();
        }
    }
}

}  // namespace

vtkWavefrontOBJWriter::vtkWavefrontOBJWriter()
{
    SetNumberOfInputPorts(1);
    SetNumberOfOutputPorts(0);
}

vtkWavefrontOBJWriter::~vtkWavefrontOBJWriter()
{
    delete[] FileName;
}

void vtkWavefrontOBJWriter::SetFileName(const char* name)
{
    // Leaving early for the same pointer also matters for memory: the name would otherwise be
    // deleted before it is copied. An equal name does not mark the writer as modified, so it
    // causes no new run.
    if (FileName == name || (FileName && name && std::strcmp(FileName, name) == 0))
        return;
    delete[] FileName;
    FileName = nullptr;
    if (name) {
        const std::size_t n = std::strlen(name) + 1;
        FileName = new char[n];
        std::memcpy(FileName, name, n);
    }
    Modified();
}

void vtkWavefrontOBJWriter::PrintSelf(ostream& os, vtkIndent indent)
{
    Superclass::PrintSelf(os, indent);
    os << indent << "FileName: " << (FileName ? FileName : "(null)") << "\n";
}

int vtkWavefrontOBJWriter::FillOutputPortInformation(int, vtkInformation*)
{
    return 1;
}

int vtkWavefrontOBJWriter::RequestData(vtkInformation*, vtkInformationVector** inputVector, vtkInformationVector*)
{
    // Clears the code of an earlier run, so that a success after a failure reads as one.
    SetErrorCode(vtkErrorCode::NoError);
    vtkPolyData* mesh = vtkPolyData::GetData(inputVector[0], 0);
    if (!FileName || !*FileName) {
        vtkErrorMacro(<< "No file name given");
        SetErrorCode(vtkErrorCode::NoFileNameError);
        return 0;
    }
    vorl::AtomicFileWrite file(FileName);
    if (!file.begin()) {
        vtkErrorMacro(<< "Failed to open " << FileName << " for writing");
        SetErrorCode(file.error() ? static_cast<unsigned long>(file.error())
                                  : static_cast<unsigned long>(vtkErrorCode::CannotOpenFileError));
        return 0;
    }

    // A missing mesh or array is no error: its records are left out, and without a mesh the file
    // holds just the header and group lines.
    vtkPoints* points = mesh ? mesh->GetPoints() : nullptr;
    vtkDataArray* normals = mesh ? mesh->GetPointData()->GetNormals() : nullptr;
    vtkDataArray* textures = mesh ? mesh->GetPointData()->GetTCoords() : nullptr;

    ObjText out(file);
    out.text("# wavefront obj file written by the visualization toolkit");
    out.endLine();
    out.endLine();
    out.text("mtllib NONE");
    out.endLine();
    out.endLine();
    if (points)
        writeTuples(out, "v ", points->GetData(), 3);
    if (normals)
        writeTuples(out, "vn ", normals, 3);
    if (textures)
        writeTuples(out, "vt ", textures, 2);
    out.endLine();
    out.text("g grp1");
    out.endLine();
    out.text("usemtl mtlNONE");
    out.endLine();

    if (mesh) {
        // OBJ line records can carry texture numbers but no normals, and point records carry
        // neither, so only faces use all the forms.
        const Entry lineForm = textures ? Entry::Texture : Entry::Plain;
        const Entry faceForm = normals && textures ? Entry::Both
                               : normals           ? Entry::Normal
                               : textures          ? Entry::Texture
                                                   : Entry::Plain;
        writeCells(out, mesh->GetVerts(), "p ", Entry::Plain);
        writeCells(out, mesh->GetLines(), "l ", lineForm);
        writeCells(out, mesh->GetPolys(), "f ", faceForm);
        writeStrips(out, mesh->GetStrips(), faceForm);
    }

    // A write that fails after the file was opened is a failure too: the
    // old file stays and the caller learns why.
    if (!out.flush() || !file.commit()) {
        // The flush must come before the commit, or the last block would be missing from the new
        // file; when it fails, the commit is skipped. EIO only supplies a text when no system
        // error is known.
        const int error = file.error();
        vtkErrorMacro(<< "Failed to write " << FileName << ": " << std::strerror(error ? error : EIO));
        unsigned long code = vtkErrorCode::UnknownError;
        // A full disk and an exhausted quota share VTK's own code; without an error number the
        // code stays UnknownError.
        if (error == ENOSPC || error == EDQUOT)
            code = vtkErrorCode::OutOfDiskSpaceError;
        else if (error)
            code = static_cast<unsigned long>(error);
        SetErrorCode(code);
        return 0;
    }
    return 1;
}
