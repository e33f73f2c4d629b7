#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>

#include <functional>

namespace dcm {

// One de-identification rule: an attribute tag and what to do with it.
struct DeidentificationRule {
    quint16 group = 0;
    quint16 element = 0;
    int action = 0;
};

// Rule lists per SOP class and options, built on the first request for a key
// and reused afterwards. Safe to use from several threads.
class DeidentificationRuleCache {
public:
    using Rules = QList<DeidentificationRule>;

    static DeidentificationRuleCache& instance();

    // "<SOP class UID>.type<type>.options<options>"
    static QByteArray key(const QByteArray& sopClassUid, int type, int options);

    // The stored rules of the key; the builder makes them when none are stored.
    Rules rules(const QByteArray& key, const std::function<Rules()>& builder);
    int size() const;

private:
    mutable QMutex m_mutex;
    QList<QPair<QByteArray, Rules>> m_entries;
};

}  // namespace dcm
