/*
 * Gathers the errors VTK reports while an algorithm runs and turns them into a text, an errno and
 * a VTK error code. One command object listens on the algorithm, its executive and, for XML
 * readers, the inner reader and parser, and it keeps the first message that arrives. A writer run
 * combines that message, the writer's own code and the result of the callback into a single
 * verdict.
 */
#include "dataset/VtkCaughtErrors.h"

#include <cerrno>

#include <vtkAlgorithm.h>
#include <vtkCommand.h>
#include <vtkErrorCode.h>
#include <vtkExecutive.h>
#include <vtkXMLReader.h>

namespace vorl::detail {

class VtkErrorCatcher : public vtkCommand {
public:
    static VtkErrorCatcher* New() { return new VtkErrorCatcher; }
    void Execute(vtkObject*, unsigned long, void* data) override
    {
        // Copied before anything else runs, since the string work below could change errno.
        const int system = errno;
        if (!message.empty())
            return;
        systemError = system;
        message = data != nullptr ? static_cast<const char*>(data) : "";
        // fine() and raised() take an empty message for no error, so an event without text must
        // still leave some.
        if (message.empty())
            message = "unknown VTK error";
    }
    std::string message;
    int systemError = 0;
};

VtkCaughtErrors::VtkCaughtErrors(vtkAlgorithm* algorithm)
    : m_algorithm(algorithm), m_executive(algorithm->GetExecutive())
{
    m_algorithmTag = m_algorithm->AddObserver(vtkCommand::ErrorEvent, m_catcher);
    m_executiveTag = m_executive->AddObserver(vtkCommand::ErrorEvent, m_catcher);
    // The XML readers parse through inner objects with errors of their own.
    m_xmlReader = vtkXMLReader::SafeDownCast(algorithm);
    if (m_xmlReader != nullptr) {
        m_xmlReader->SetReaderErrorObserver(m_catcher);
        m_xmlReader->SetParserErrorObserver(m_catcher);
    }
    // The error code of an earlier call stays until the algorithm runs
    // again: only a change counts.
    m_initialCode = m_algorithm->GetErrorCode();
}

// Calls back through the raw pointers, so the algorithm has to outlive this object.
VtkCaughtErrors::~VtkCaughtErrors()
{
    m_algorithm->RemoveObserver(m_algorithmTag);
    m_executive->RemoveObserver(m_executiveTag);
    if (m_xmlReader != nullptr) {
        m_xmlReader->SetReaderErrorObserver(nullptr);
        m_xmlReader->SetParserErrorObserver(nullptr);
    }
}

bool VtkCaughtErrors::fine(std::string& error) const
{
    // With an initial code of 2, a code of 2 or 0 passes and 3 fails.
    if (m_catcher->message.empty() &&
        (m_algorithm->GetErrorCode() == 0 || m_algorithm->GetErrorCode() == m_initialCode))
        return true;
    error = m_catcher->message.empty() ? "VTK error code " + std::to_string(m_algorithm->GetErrorCode())
                                       : m_catcher->message;
    // A message of nothing but line ends and blanks becomes empty while the result stays false;
    // runVtkWriter then supplies a text of its own.
    while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
        error.pop_back();
    return false;
}

bool VtkCaughtErrors::raised() const
{
    return !m_catcher->message.empty();
}

int VtkCaughtErrors::systemError() const
{
    return m_catcher->systemError;
}

unsigned long vtkWriteErrorCode(int systemError, unsigned long otherwise)
{
    if (systemError == ENOSPC || systemError == EFBIG || systemError == EDQUOT)
        return vtkErrorCode::OutOfDiskSpaceError;
    return otherwise;
}

bool runVtkWriter(vtkAlgorithm* writer, const std::function<bool()>& write, unsigned long& code, std::string& error)
{
    code = 0;
    error.clear();
    VtkCaughtErrors caught(writer);
    // Successful calls do not reset errno, so an old ENOSPC could otherwise be taken for this
    // write's failure.
    errno = 0;
    const bool wrote = write();
    const int system = caught.raised() ? caught.systemError() : errno;
    // A writer resets its code when it starts: any code left is this write's.
    code = writer->GetErrorCode();
    std::string text;
    // fine() lets a code pass that was already there before the write, so the code must be 0 as
    // well.
    const bool clean = caught.fine(text) && code == 0;
    if (wrote && clean)
        return true;
    error = text.empty() ? "the writer reported a failure" : text;
    if (code == 0)
        code = vtkWriteErrorCode(system, vtkErrorCode::UnknownError);
    return false;
}

}  // namespace vorl::detail
