#pragma once

#include <QMimeData>

// Drag data written by a tree model of this process. Drops are honoured only
// when the data is of this class and was written by the receiving model: a
// payload from another program (or a foreign drag source in this one) names
// item addresses nobody can vouch for.
class TreeItemMimeData : public QMimeData {
public:
    explicit TreeItemMimeData(const QObject* origin) : m_origin(origin) {}
    const QObject* origin() const { return m_origin; }

private:
    const QObject* m_origin;
};
