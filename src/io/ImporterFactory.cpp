/*
 * Supplies the default behaviour of the importers and the registries that pick one by file suffix.
 * A dataset read runs the format's import() under guardedRead and turns its dataset, error code
 * and warnings into one result. A mesh importer keeps its VTK reader and passes on that reader's
 * progress and error code. Each importer family has one list of factory pointers, which must be
 * filled before a lookup can find anything.
 */
#include "io/ImporterFactory.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>

#include "core/Progress.h"

namespace krv {

DatasetImporter::~DatasetImporter() = default;

DatasetImporter::PrepareResult DatasetImporter::prepare(const QString&, const vorl::ImageDataset*, const QString&,
                                                        QWidget*)
{
    return PrepareResult{true, QString()};
}

vorl::ReadResult DatasetImporter::read(const QString& fileName, const QString& options, vorl::Progress* progress)
{
    return vorl::guardedRead([&] {
        unsigned code = 0;
        vorl::ImageDatasetPtr dataset = import(fileName, options, code, progress);
        // Success takes both a zero code and a dataset; a dataset that comes with a nonzero code
        // is dropped.
        if (code == 0 && dataset)
            return vorl::ReadResult::success(std::move(dataset));
        const QStringList notes = warnings();
        // Warnings become the text only when the code is 0 and there are some; with neither, the
        // text is that of error 0.
        const QString text = code != 0 || notes.isEmpty() ? errorText(code) : notes.join('\n');
        return vorl::ReadResult::failure(text.toStdString());
    });
}

QString DatasetImporter::errorText(unsigned errorCode) const
{
    return QCoreApplication::translate("DatasetImporter", "Unknown Error %1").arg(errorCode);
}

QStringList DatasetImporter::warnings() const
{
    return QStringList();
}

QString DatasetImporter::headerProblem(const QString&)
{
    return QString();
}

MeshImporter::MeshImporter(vtkSmartPointer<vtkAlgorithm> r) : reader(std::move(r)) {}

MeshImporter::~MeshImporter() = default;

void MeshImporter::reportReaderProgress(vtkObject* caller, unsigned long, void* importer, void* fraction)
{
    const auto* self = static_cast<const MeshImporter*>(importer);
    if (!self->readerProgress)
        return;
    // The abort is a flag the reader has to notice, not an immediate stop. The IsA test guards the
    // cast, as VTK hands over a plain vtkObject.
    if (self->readerProgress->canceled() && caller && caller->IsA("vtkAlgorithm"))
        static_cast<vtkAlgorithm*>(caller)->AbortExecuteOn();
    // VTK passes the fraction done as a double. With a range of 0.2 to 0.6, a fraction of 0.5 is
    // reported as 0.4.
    if (fraction)
        self->readerProgress->report(self->progressFrom +
                                     (self->progressTo - self->progressFrom) * *static_cast<const double*>(fraction));
}

void MeshImporter::setProgress(vorl::Progress* progress, double from, double to)
{
    // Stored before the early return, so that a later call still changes the range, or silences
    // the reports with a null progress, while the observer stays in place.
    readerProgress = progress;
    progressFrom = from;
    progressTo = to;
    if (!reader || !progress || observed)
        return;  // one observer serves every later range
    observed = true;
    vtkNew<vtkCallbackCommand> command;
    command->SetClientData(this);
    command->SetCallback(&MeshImporter::reportReaderProgress);
    reader->AddObserver(vtkCommand::ProgressEvent, command);
}

unsigned long MeshImporter::errorCode() const
{
    if (refusedCode != 0)
        return refusedCode;
    return reader ? reader->GetErrorCode() : 0;
}

QString MeshImporter::errorText(unsigned long errorCode) const
{
    return QCoreApplication::translate("krv::MeshImporter", "Unknown Error %1").arg(errorCode);
}

QStringList MeshImporter::warnings() const
{
    return warningList;
}

template <typename T>
QList<ImporterFactory<T>*>& ImporterFactory<T>::factories()
{
    // One list per T, built at the first call, so it exists whenever a registration reaches it. It
    // has no lock of its own.
    static QList<ImporterFactory<T>*> registry;
    return registry;
}

template <typename T>
QStringList ImporterFactory<T>::allFilters()
{
    QStringList all;
    for (const ImporterFactory<T>* factory : factories())
        all += factory->filters();
    return all;
}

template <typename T>
bool ImporterFactory<T>::supportsSuffix(const QString& suffix)
{
    // Only the asked suffix is lowered, so factories must list their extensions in lower case:
    // "VOL" finds "vol".
    const QString lower = suffix.toLower();
    for (const ImporterFactory<T>* factory : factories())
        if (factory->extensions().contains(lower, Qt::CaseSensitive))
            return true;
    return false;
}

template <typename T>
std::shared_ptr<T> ImporterFactory<T>::createForSuffix(const QString& suffix)
{
    const QString lower = suffix.toLower();
    for (const ImporterFactory<T>* factory : factories())
        if (factory->extensions().contains(lower, Qt::CaseSensitive))
            return factory->create();
    return nullptr;
}

template <typename T>
QString ImporterFactory<T>::matchingExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return supportsSuffix(suffix) ? suffix : QString();
}

// The template bodies live in this file and the header declares these instantiations extern, so a
// further importer family needs its own line in both places.
template class ImporterFactory<DatasetImporter>;
template class ImporterFactory<MeshImporter>;

std::shared_ptr<MeshImporter> createMeshImporter(const QString& format)
{
    return MeshImporterFactory::createForSuffix(format);
}

void splitFormatWord(const QString& word, QString& suffix, QString& options)
{
    // "raw;a;b" gives "raw" and "a;b"; ";a" has its separator at 0 and stays whole as the suffix.
    const int at = word.indexOf(QLatin1Char(';'));
    if (at > 0) {
        suffix = word.left(at);
        options = word.mid(at + 1);
    } else {
        suffix = word;
        options.clear();
    }
}

}  // namespace krv
