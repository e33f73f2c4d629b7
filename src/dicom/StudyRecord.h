#pragma once

#include <set>

#include <QDate>
#include <QString>
#include <QTime>

namespace dcm {

// A study as the prescan finds it; `series` is filled by the store and the
// scan cache only.
struct StudyRecord {
    QString key;
    QString uid;
    QString id;
    QDate date;
    QString descr;
    QTime time;
    std::set<QString> series;
};

}  // namespace dcm
