/*
 * Formats a triangle mesh as 50-byte STL records in memory, in parallel pieces, and writes them to
 * a file block by block. The mesh is checked first for its shape and its ids, because the
 * formatting code indexes points and connectivity without further tests. The write then picks the
 * point type and id width once and runs a template for that pair: header and count, then each
 * block through one reused buffer. Cancellation and progress are handled between blocks.
 */
#include "resources/BinaryStlWriter.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkErrorCode.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangle.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/ParallelFor.h"
#include "tasks/ThreadProgress.h"

namespace krv {

namespace {

// Twelve floats, the normal and three corners, take 48 bytes, and the attribute takes 2 more.
constexpr std::size_t recordBytes = 50;
// Triangles per parallel piece, and per buffer handed to write(): the buffer
// stays near 13 MB however large the mesh.
constexpr std::size_t pieceTriangles = std::size_t(1) << 14;
constexpr std::size_t blockTriangles = 16 * pieceTriangles;

// vtkSTLWriter's default header, zero-padded to 80 bytes.
constexpr char headerText[] = "Visualization Toolkit generated SLA File";

// The pieces share only the flag, which goes from false to true and never back, so relaxed stores
// are enough. The piece count is rounded up: 100000 ids at 49152 a piece make 3 pieces, the last
// covering 98304 to 99999.
template <typename Id>
bool idsInRange(const Id* ids, std::size_t count, vtkIdType points)
{
    std::atomic<bool> bad{false};
    const std::size_t pieceIds = 3 * pieceTriangles;
    vorl::parallelPieces((count + pieceIds - 1) / pieceIds, 0, [&](std::size_t piece) {
        const std::size_t end = std::min(count, (piece + 1) * pieceIds);
        bool ok = true;
        for (std::size_t i = piece * pieceIds; i < end; ++i)
            ok = ok && ids[i] >= 0 && static_cast<vtkIdType>(ids[i]) < points;
        if (!ok)
            bad.store(true, std::memory_order_relaxed);
    });
    return !bad.load();
}

// The homogeneity test is needed beside the id count: a 2-id and a 4-id cell also hold 6 ids for 2
// cells, yet fillRecords reads ids three by three and ignores cell offsets.
bool trianglesWithValidIds(vtkPolyData* mesh)
{
    vtkCellArray* polys = mesh->GetPolys();
    const vtkIdType n = polys->GetNumberOfCells();
    if (n < 1 || polys->GetNumberOfConnectivityIds() != 3 * n || polys->IsHomogeneous() != 3)
        return false;
    const vtkIdType points = mesh->GetNumberOfPoints();
    if (polys->IsStorage64Bit())
        return idsInRange(polys->GetConnectivityArray64()->GetPointer(0), std::size_t(3 * n), points);
    return idsInRange(polys->GetConnectivityArray32()->GetPointer(0), std::size_t(3 * n), points);
}

// Little-endian bytes of a float, as the file holds them on any host.
inline void putFloat(unsigned char* at, float v)
{
    // memcpy takes the bits without breaking the aliasing rules, and the shifts make the order
    // independent of the host: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    at[0] = static_cast<unsigned char>(u);
    at[1] = static_cast<unsigned char>(u >> 8);
    at[2] = static_cast<unsigned char>(u >> 16);
    at[3] = static_cast<unsigned char>(u >> 24);
}

// The records of triangles [first, first + count) into `out`.
template <typename T, typename Id>
void fillRecords(const T* x, const Id* ids, std::size_t first, std::size_t count, unsigned char* out)
{
    const std::size_t pieces = (count + pieceTriangles - 1) / pieceTriangles;
    vorl::parallelPieces(pieces, 0, [&](std::size_t piece) {
        const std::size_t b = piece * pieceTriangles, e = std::min(count, b + pieceTriangles);
        for (std::size_t t = b; t < e; ++t) {
            // Ids are counted from the start of the mesh but records from the start of the block,
            // hence `first + t` here and `t` alone for the output.
            const Id* c = ids + 3 * (first + t);
            double v[3][3];
            for (int k = 0; k < 3; ++k)
                for (int d = 0; d < 3; ++d)
                    v[k][d] = static_cast<double>(x[3 * static_cast<std::size_t>(c[k]) + d]);
            double n[3];
            vtkTriangle::ComputeNormal(v[0], v[1], v[2], n);
            unsigned char* r = out + recordBytes * t;
            for (int d = 0; d < 3; ++d)
                putFloat(r + 4 * d, static_cast<float>(n[d]));
            // The corners follow the 12 bytes of the normal: y of the last corner, k = 2 and d =
            // 1, lands at 12 + 24 + 4 = 40.
            for (int k = 0; k < 3; ++k)
                for (int d = 0; d < 3; ++d)
                    putFloat(r + 12 + 12 * k + 4 * d, static_cast<float>(v[k][d]));
            r[48] = r[49] = 0;
        }
    });
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated, and a result of 0 counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, const unsigned char* data, std::size_t bytes)
{
    while (bytes > 0) {
        const ssize_t w = ::write(fd, data, bytes);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        bytes -= static_cast<std::size_t>(w);
    }
    return true;
}

template <typename T, typename Id>
unsigned long writeRecords(int fd, const T* x, const Id* ids, std::size_t triangles, ThreadProgress* progress)
{
    unsigned char head[84] = {};
    std::memcpy(head, headerText, sizeof headerText - 1);
    const std::uint32_t count = static_cast<std::uint32_t>(triangles);
    // Lowest byte first: 300 triangles give 2C 01 00 00. handles() has already limited the count
    // to 32 bits.
    for (int i = 0; i < 4; ++i)
        head[80 + i] = static_cast<unsigned char>(count >> (8 * i));
    if (!writeAll(fd, head, sizeof head))
        return vtkErrorCode::OutOfDiskSpaceError;
    std::vector<unsigned char> block(recordBytes * std::min(triangles, blockTriangles));
    for (std::size_t first = 0; first < triangles; first += blockTriangles) {
        if (ThreadProgress::canceledOf(progress))
            return vtkErrorCode::UserError;
        // For 300000 triangles the blocks hold 262144 and 37856. Only the n records just filled
        // are written, so leftovers of the previous block in the buffer's tail stay out of the
        // file.
        const std::size_t n = std::min(blockTriangles, triangles - first);
        fillRecords(x, ids, first, n, block.data());
        if (!writeAll(fd, block.data(), recordBytes * n))
            return vtkErrorCode::OutOfDiskSpaceError;
        ThreadProgress::updateOf(progress, static_cast<double>(first + n) / static_cast<double>(triangles));
    }
    return vtkErrorCode::NoError;
}

template <typename T>
unsigned long writeWithPoints(int fd, const T* x, vtkCellArray* polys, ThreadProgress* progress)
{
    const std::size_t n = static_cast<std::size_t>(polys->GetNumberOfCells());
    if (polys->IsStorage64Bit())
        return writeRecords(fd, x, polys->GetConnectivityArray64()->GetPointer(0), n, progress);
    return writeRecords(fd, x, polys->GetConnectivityArray32()->GetPointer(0), n, progress);
}

}  // namespace

bool BinaryStlWriter::handles(vtkPolyData* mesh)
{
    if (mesh == nullptr || mesh->GetPoints() == nullptr || mesh->GetNumberOfVerts() > 0 ||
        mesh->GetNumberOfLines() > 0 || mesh->GetNumberOfStrips() > 0 ||
        mesh->GetCellData()->GetNumberOfArrays() > 0)
        return false;
    // The count field holds 32 bits.
    if (mesh->GetNumberOfPolys() > vtkIdType(0xffffffffu))
        return false;
    vtkDataArray* data = mesh->GetPoints()->GetData();
    // write() relies on this test: an array that is not float is used there as a double array
    // without another check.
    if (!vtkFloatArray::FastDownCast(data) && !vtkDoubleArray::FastDownCast(data))
        return false;
    return data->GetNumberOfComponents() == 3 && trianglesWithValidIds(mesh);
}

unsigned long BinaryStlWriter::write(vtkPolyData* mesh, const std::string& path, ThreadProgress* progress)
{
    if (!handles(mesh))
        return vtkErrorCode::UnknownError;
    // Opened only after the mesh is accepted, since O_TRUNC empties an existing file at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return vtkErrorCode::CannotOpenFileError;
    vtkDataArray* data = mesh->GetPoints()->GetData();
    unsigned long code = vtkErrorCode::NoError;
    if (auto* f = vtkFloatArray::FastDownCast(data))
        code = writeWithPoints(fd, f->GetPointer(0), mesh->GetPolys(), progress);
    else
        code = writeWithPoints(fd, vtkDoubleArray::FastDownCast(data)->GetPointer(0), mesh->GetPolys(), progress);
    // close() can report a write error that was held back until then. An earlier code is kept, as
    // it names the first failure.
    if (::close(fd) != 0 && code == vtkErrorCode::NoError)
        code = vtkErrorCode::OutOfDiskSpaceError;
    return code;
}

}  // namespace krv
