/*
 * Gathers VTK's error and warning events as readable text. observe() registers this command on an
 * object, VTK then calls Execute for each event, and Execute strips the message down and appends
 * it to the collected text that messages() returns. The text is not cleared between reads.
 */
#include "io/VtkErrorLogger.h"

#include <QDebug>
#include <QRegularExpression>
#include <QString>

#include <vtkExecutive.h>
#include <vtkObject.h>

// The caller owns the returned reference and must release it with Delete or hand it to a smart
// pointer.
VtkErrorLogger* VtkErrorLogger::New(const std::string& sourceName)
{
    return new VtkErrorLogger(sourceName);
}

VtkErrorLogger::VtkErrorLogger(std::string sourceName) : source(std::move(sourceName))
{
    // Tells VTK that this observer does not change the objects it watches.
    PassiveObserver = 1;
}

VtkErrorLogger::~VtkErrorLogger() = default;

// Each call adds new observers, so observing the same object twice would collect its messages
// twice.
void VtkErrorLogger::observe(vtkObject* object)
{
    if (!object)
        return;
    object->AddObserver(vtkCommand::ErrorEvent, this);
    object->AddObserver(vtkCommand::WarningEvent, this);
}

void VtkErrorLogger::unobserve(vtkObject* object)
{
    if (object)
        object->RemoveObserver(this);
}

void VtkErrorLogger::Execute(vtkObject* caller, unsigned long eventId, void* callData)
{
    if (eventId != vtkCommand::ErrorEvent && eventId != vtkCommand::WarningEvent)
        return;
    // For these two events VTK passes the message as a C string; null is taken as empty text.
    const QString message = QString::fromUtf8(callData ? static_cast<const char*>(callData) : "");
    // VTK's layout: "ERROR: In <file>, line <n>\n<class> (<address>): <text>\n\n".
    static const QRegularExpression layout(
        QStringLiteral("^(%1|%2)(.*)%3(.*)%4(.*)%5(.*)%6(.*)%7$")
            .arg(QRegularExpression::escape(QStringLiteral("ERROR: In ")),
                 QRegularExpression::escape(QStringLiteral("Warning: In ")),
                 QRegularExpression::escape(QStringLiteral(", line ")), QRegularExpression::escape(QStringLiteral("\n")),
                 QRegularExpression::escape(QStringLiteral(" (")), QRegularExpression::escape(QStringLiteral("): ")),
                 QRegularExpression::escape(QStringLiteral("\n\n"))),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = layout.match(message);
    const bool split = match.hasMatch();
    if (!split)
        qDebug().noquote() << "vtk error message splitting failed for '" + message + "'";
    const std::string prefix = source.empty() ? std::string() : source + ": ";
    const std::string text = split ? match.captured(6).toStdString() : std::string();
    // The executive only repeats, at length, that the request failed; any
    // executive class counts (the default one differs between versions).
    const QString className = split ? match.captured(4) : QString();
    // Either sign is enough: the caller is an executive, or the message names an executive class.
    const bool fromExecutive = vtkExecutive::SafeDownCast(caller) != nullptr
                               || className == QLatin1String("vtkStreamingDemandDrivenPipeline")
                               || className == QLatin1String("vtkCompositeDataPipeline")
                               || className == QLatin1String("vtkDemandDrivenPipeline")
                               || className == QLatin1String("vtkExecutive");
    // The source "VTI reader" and the text "bad" give "VTI reader: bad" and a blank line.
    if (split && !fromExecutive)
        collected += prefix + text + "\n\n";
    // Keeps an executive's or unsplit message when it is the first to arrive, so a failure is not
    // left without text. Later ones are dropped, while ordinary messages are still appended.
    if (collected.empty())
        collected += prefix + (split ? text + "\n\n" : message.toStdString());
}
