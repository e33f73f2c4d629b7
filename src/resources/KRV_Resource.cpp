/*
 * Gives resources their common ground: an id unique within the process, the wording of save
 * messages, and small helpers for save options and file names. The message texts take the
 * resource's kind from the virtual typeWord(), so subclasses share one wording.
 */
#include "resources/KRV_Resource.h"

#include <atomic>

namespace {
// Resources are made on reader threads too.
std::atomic<int> lastResourceId{0};
}

// The atomic increment gives each object its own id even when threads construct at the same time;
// the first id is 1.
KRV_Resource::KRV_Resource(const QString& fileName) : m_fileName(fileName), m_id(++lastResourceId) {}

KRV_Resource::~KRV_Resource() = default;

bool KRV_Resource::saveToOwnFile(ThreadProgress* progress, QStringList* messages)
{
    return save(m_fileName, QString(), KRV_SaveOptions(), progress, messages);
}

QStringList KRV_Resource::savedFileNames(const QString& fileName, const QString&, const KRV_SaveOptions&) const
{
    return {fileName};
}

QString KRV_Resource::noFileNameMessage() const
{
    return tr("Cannot save '%1': no file name given").arg(typeWord());
}

QString KRV_Resource::noDataMessage(const QString& fileName) const
{
    return tr("Cannot save '%1' to %2: no data").arg(typeWord(), fileName);
}

QString KRV_Resource::nullStreamMessage(const QString& fileName) const
{
    return tr("Cannot save '%1' to %2: null stream").arg(typeWord(), fileName);
}

QString KRV_Resource::noStreamImplementationMessage(const QString& fileName) const
{
    return tr("Cannot save '%1' to %2: no stream implementation").arg(typeWord(), fileName);
}

QString KRV_Resource::unsupportedFormatMessage(const QString& fileName, const QString& format) const
{
    return tr("Cannot save '%1' to %2: Unsupported file format '%3'").arg(typeWord(), fileName, format);
}

// Details are added, after two blank lines, only when their first line has text: a list starting
// with an empty string is dropped whole.
QStringList KRV_Resource::saveResultMessages(bool success, const QString& fileName, const QStringList& details)
{
    if (success)
        return {tr("Successfully saved %1").arg(fileName)};
    QStringList lines{tr("Failed to save %1").arg(fileName)};
    if (!details.isEmpty() && !details.first().isEmpty())
        lines << QString() << QString() << details;
    return lines;
}

bool KRV_Resource::hasOption(const KRV_SaveOptions& options, const QString& key)
{
    return options.contains(key);
}

// Case does not matter, so "Yes" and "TRUE" count as true; a missing key or another word is false.
bool KRV_Resource::isOptionTrue(const KRV_SaveOptions& options, const QString& key)
{
    if (!options.contains(key))
        return false;
    const QString v = options.value(key).toLower();
    return v == "1" || v == "true" || v == "on" || v == "yes" || v == "+";
}

// The suffix is passed without its dot, because the name's last dot is kept: "a.b.mhd" with "raw"
// becomes "a.b.raw". A null `out` is accepted, so callers can pass on optional pointers.
void KRV_Resource::replaceSuffix(const QString& fileName, const QString& suffix, QString* out)
{
    if (!out)
        return;
    const int dot = fileName.lastIndexOf('.');
    *out = (dot > 0 ? fileName.left(dot + 1) : fileName) + suffix;
}

#include "moc_KRV_Resource.cpp"
