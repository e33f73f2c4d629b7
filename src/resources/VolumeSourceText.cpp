/*
 * Converts between a VolumeSource and the two texts that stand for it, a joined name and a format
 * word with its options. A reader word taken from text is kept only where it differs from the one
 * that kind and first file give, and wordOf supplies the latter on the way out. Kind and files
 * must therefore be set before a word is taken in.
 */
#include "resources/VolumeSourceText.h"

#include "io/ImporterFactory.h"

namespace krv {

namespace {

const QChar joiner = QLatin1Char(';');

QString wordOf(const VolumeSource& source)
{
    return source.readerWord.isEmpty() ? volumeFormatWord(source.kind, source.firstFile()) : source.readerWord;
}

}  // namespace

QString VolumeSourceText::fileName(const VolumeSource& source)
{
    return source.files.join(joiner);
}

QString VolumeSourceText::formatWord(const VolumeSource& source)
{
    const QString word = wordOf(source);
    // Word "raw" with options "x" gives "raw;x"; without options no joiner is added.
    return source.options.isEmpty() ? word : word + joiner + source.options;
}

QStringList VolumeSourceText::files(const QString& fileName)
{
    return joinedFiles(fileName);
}

QStringList VolumeSourceText::presentFiles(const QString& fileName)
{
    return isJoinedFileList(fileName) ? fileName.split(joiner, Qt::SkipEmptyParts) : QStringList{fileName};
}

QStringList VolumeSourceText::presentFiles(const VolumeSource& source)
{
    // A lone file is returned even when its name is empty, as the overload for a name does; only
    // longer lists lose their empty parts.
    if (source.files.size() <= 1)
        return source.files;
    QStringList present;
    for (const QString& file : source.files)
        if (!file.isEmpty())
            present << file;
    return present;
}

VolumeSource VolumeSourceText::fromFileName(const QString& fileName, FileKind kind)
{
    VolumeSource source;
    source.kind = kind;
    source.files = files(fileName);
    return source;
}

bool VolumeSourceText::isCompleteFormatWord(const QString& typeWord)
{
    return typeWord.contains(joiner);
}

VolumeSource VolumeSourceText::fromFormatWord(const QString& fileName, const QString& formatWord)
{
    VolumeSource source = fromFileName(fileName, VolumeFormat::parse(formatWord).kind);
    QString word;
    splitFormatWord(formatWord, word, source.options);
    if (word != volumeFormatWord(source.kind, source.firstFile()))
        source.readerWord = word;
    return source;
}

void VolumeSourceText::takeRawWord(VolumeSource& source, const QString& rawWord)
{
    QString word;
    splitFormatWord(rawWord, word, source.options);
    // An earlier reader word is cleared when the new one is the kind's own, or formatWord would go
    // on returning the old one.
    source.readerWord = word == volumeFormatWord(source.kind, source.firstFile()) ? QString() : word;
}

VolumeSource VolumeSourceText::dicomFiles(const QStringList& chosen)
{
    const QString joined = chosen.join(joiner);
    return fromFileName(joined, isJoinedFileList(joined) ? FileKind::DicomSeries : FileKind::Dicom);
}

}  // namespace krv
