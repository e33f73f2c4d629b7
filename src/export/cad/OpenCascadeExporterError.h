#pragma once

#include <QString>

#include <string>

// The outcome of a STEP or IGES export: a type and, for a failure raised
// by Open CASCADE, its message.
class OpenCascadeExporterError {
public:
    enum Type {
        Success = 0,
        StepTransferFailed = 1,
        StepWriteFailed = 2,
        IgesWriteFailed = 3,
        OpenCascadeFailure = 4,
        Unknown = 5,
        // Beyond the translated table: the export was cancelled, or the mesh
        // would need more memory than the export may take.
        Cancelled = 100,
        TooLarge = 101,
    };

    explicit OpenCascadeExporterError(int type = Success) : m_type(type) {}
    explicit OpenCascadeExporterError(std::string message) : m_type(OpenCascadeFailure), m_message(std::move(message))
    {
    }
    OpenCascadeExporterError(const OpenCascadeExporterError&) = default;
    OpenCascadeExporterError& operator=(const OpenCascadeExporterError&) = default;
    virtual ~OpenCascadeExporterError() = default;

    int type() const { return m_type; }
    bool failed() const { return m_type != Success; }
    QString message() const;

private:
    int m_type;
    std::string m_message;
};
