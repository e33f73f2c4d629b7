#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// File names made from structure names, which come from project files and
// other people: they must not leave the folder the user chose.
namespace krv::exportnames {

// One path component: "/", "\", NUL and control characters become "_";
// an empty name, "." and ".." become "_"; a leading dot becomes "_", so
// that no exported file is hidden.
QString safeStem(const QString& name);
// folder + separator + safe stem + suffix (suffix with its dot, may be
// empty), or an empty text when the result would not lie directly inside
// the folder.
QString targetInFolder(const QString& folder, const QString& name, const QString& suffix);
// The spelling-independent key of a target: absolute and cleaned, links of
// existing folders resolved.
QString targetKey(const QString& fileName);

// Of the files a save writes, those besides the chosen one that exist (a
// link counts, also one that points nowhere). False, with the first file
// that is a folder, FIFO or device in `notRegular`, when one cannot be
// replaced at all.
bool existingCompanions(const QStringList& files, const QString& chosen, QStringList& existing,
                        QString& notRegular);
// Asks, through the program's message box, whether files that an export
// writes besides the chosen one and that exist already may be replaced.
bool askReplace(QWidget* parent, const QString& title, const QStringList& files);

// Targets written by running exports, on the GUI thread: a target can be
// claimed once until it is released.
bool claimTarget(const QString& key);
void releaseTarget(const QString& key);
bool isTargetClaimed(const QString& key);

}  // namespace krv::exportnames
