/*
 * Turns a SOP class UID into a translated phrase with its article, ready to stand inside a
 * sentence. A table of known classes is searched first, then an empty UID gets its own phrase, and
 * the rest are named from DCMTK's UID dictionary or by the UID itself.
 */
#include "dicom/DicomObjectKind.h"

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace dcm {

QString dicomObjectKind(const QString& uid)
{
    // The table holds source texts that are only marked for translation; translating at each call
    // lets the static table follow a change of language.
    const auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
    struct Kind {
        const char* uid;
        bool prefix;
        const char* name;
    };
    // The objects that reach users on discs and in exports without an image.
    static const Kind kinds[] = {
        {"1.2.840.10008.5.1.4.1.1.481.5", false, QT_TRANSLATE_NOOP("MainWindow", "an RT Plan")},
        {"1.2.840.10008.5.1.4.1.1.481.8", false, QT_TRANSLATE_NOOP("MainWindow", "an RT Ion Plan")},
        {"1.2.840.10008.5.1.4.1.1.481.3", false, QT_TRANSLATE_NOOP("MainWindow", "an RT Structure Set")},
        {"1.2.840.10008.5.1.4.1.1.481.2", false, QT_TRANSLATE_NOOP("MainWindow", "an RT Dose without a dose grid")},
        {"1.2.840.10008.5.1.4.1.1.481.", true, QT_TRANSLATE_NOOP("MainWindow", "an RT treatment record")},
        {"1.2.840.10008.5.1.4.1.1.88.59", false, QT_TRANSLATE_NOOP("MainWindow", "a Key Object Selection")},
        {"1.2.840.10008.5.1.4.1.1.88.", true, QT_TRANSLATE_NOOP("MainWindow", "a Structured Report")},
        {"1.2.840.10008.5.1.4.1.1.11.", true, QT_TRANSLATE_NOOP("MainWindow", "a Presentation State")},
        {"1.2.840.10008.5.1.4.1.1.104.", true, QT_TRANSLATE_NOOP("MainWindow", "an encapsulated document")},
        {"1.2.840.10008.5.1.4.1.1.9.", true, QT_TRANSLATE_NOOP("MainWindow", "a Waveform")},
        {"1.2.840.10008.5.1.4.1.1.66", true, QT_TRANSLATE_NOOP("MainWindow", "a Raw Data object")},
        {"1.2.840.10008.1.3.10", false, QT_TRANSLATE_NOOP("MainWindow", "a DICOMDIR, the index of a DICOM disc")},
    };
    // The first match wins, so exact UIDs must stand before the prefix that covers them. A UID
    // ending in "481.5" is an RT Plan, while "481.4" passes the exact rows and meets the prefix
    // "481.", a treatment record.
    for (const Kind& k : kinds)
        if (k.prefix ? uid.startsWith(QLatin1String(k.uid)) : uid == QLatin1String(k.uid))
            return tr(k.name);
    if (uid.isEmpty())
        return tr("a DICOM object of no stated class");
    // The dictionary returns null for a UID it does not know, such as a private class; the phrase
    // then shows the UID.
    const char* name = dcmFindNameOfUID(uid.toLatin1().constData(), nullptr);
    return name ? tr("a DICOM object of the class %1").arg(QString::fromLatin1(name))
                : tr("a DICOM object of the class %1").arg(uid);
}

}  // namespace dcm
