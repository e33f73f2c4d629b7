#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class KRV_TaskManager;
class QWidget;

namespace krv {

// Yes, no, or left to the dialog's own memory.
enum class Tribool { False = 0, True = 1, Indeterminate = 2 };

// What the window asks of the DICOM import dialog: show it (with the PACS
// tab or not, importing or only choosing, starting in a folder when one is
// given) and give back the DICOM files the user chose, none when cancelled.
using DicomImportDialog =
    std::function<QStringList(Tribool showPacsTab, bool importDicom, const QString& startFolder)>;

}  // namespace krv
