#include "export/PlyExporter.h"

#include <QDir>

#include <vtkErrorCode.h>
#include <vtkPLYWriter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AtomicFileWrite.h"
#include "dataset/VtkCaughtErrors.h"

namespace krv {

namespace {

// Copies the memory file into `file` through its checked writes, a piece at
// a time; false when it is empty, may have been cut at the process's file
// size limit (memory files count against it too) or a write failed.
bool copyInto(int fd, vorl::AtomicFileWrite& file)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return false;
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(st.st_size) >= limit.rlim_cur)
        return false;
    std::vector<char> piece(std::size_t(1) << 20);
    for (off_t done = 0; done < st.st_size;) {
        const ssize_t n = ::pread(fd, piece.data(), piece.size(), done);
        if (n <= 0 || !file.write(piece.data(), std::size_t(n)))
            return false;
        done += n;
    }
    return true;
}

}  // namespace

PlyExporter::PlyExporter() = default;

PlyExporter::~PlyExporter() = default;

unsigned long PlyExporter::writeFile(const std::string& path, vtkPolyData* mesh)
{
    vtkPointData* pointData = mesh ? mesh->GetPointData() : nullptr;
    if (pointData && pointData->GetArray("RGB"))
        m_writer->SetArrayName("RGB");
    else if (pointData && pointData->GetArray("RGBA"))
        m_writer->SetArrayName("RGBA");
    m_writer->SetInputData(mesh);
    // VTK's PLY writer checks none of its writes, and its output string
    // stays empty in this VTK: it writes into memory (through a link named
    // as it wants, ".ply" at the end), from where the bytes go to the file
    // through checked writes.
    unsigned long code = vtkErrorCode::UnknownError;
    vorl::AtomicFileWrite file(path);
    const int memory = ::memfd_create("ply", MFD_CLOEXEC);
    if (!file.begin()) {
        code = vorl::detail::vtkWriteErrorCode(file.error(), vtkErrorCode::CannotOpenFileError);
    } else if (memory >= 0) {
        const std::string link = file.temporaryPath() + ".ply";
        if (::symlink(("/proc/self/fd/" + std::to_string(memory)).c_str(), link.c_str()) == 0) {
            m_writer->SetFileName(link.c_str());
            std::string error;
            const bool wrote =
                vorl::detail::runVtkWriter(m_writer, [this] { return m_writer->Write() == 1; }, code, error);
            m_writer->SetFileName(nullptr);
            ::unlink(link.c_str());
            if (wrote) {
                code = vtkErrorCode::UnknownError;
                if (copyInto(memory, file) && file.commit())
                    code = 0;
                else if (file.error() != 0)
                    code = vorl::detail::vtkWriteErrorCode(file.error(), vtkErrorCode::CannotOpenFileError);
            }
        } else {
            code = vorl::detail::vtkWriteErrorCode(errno, vtkErrorCode::CannotOpenFileError);
        }
    } else {
        code = vorl::detail::vtkWriteErrorCode(errno, vtkErrorCode::UnknownError);
    }
    if (memory >= 0)
        ::close(memory);
    m_writer->SetInputData(nullptr);
    m_errorCode = code;
    return code;
}

void PlyExporter::exportMeshes(const QString& folder, const QVector<Item>& items)
{
    m_warnings.clear();
    const QDir dir(folder);
    for (const Item& item : items) {
        const QString path = QDir::toNativeSeparators(dir.absoluteFilePath(item.first + QStringLiteral(".ply")));
        writeFile(path.toUtf8().toStdString(), item.second);
    }
}

}  // namespace krv
