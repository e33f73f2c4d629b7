#pragma once

#include <string>

#include <vtkCommand.h>

// Collects the error and warning events of the VTK objects it observes into
// one text: each message reduced to its plain text, prefixed with the source
// name. Messages of pipeline executives and messages in another layout are
// kept only while nothing else has been collected.
class VtkErrorLogger : public vtkCommand {
public:
    static VtkErrorLogger* New(const std::string& sourceName);
    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;
    const std::string& messages() const { return collected; }
    // Observes ErrorEvent and WarningEvent of the object (null: nothing).
    void observe(vtkObject* object);
    void unobserve(vtkObject* object);

protected:
    explicit VtkErrorLogger(std::string sourceName);
    ~VtkErrorLogger() override;

private:
    std::string source;
    std::string collected;
};
