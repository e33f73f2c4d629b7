/*
 * Keeps the rule lists in one process-wide list, searched from the front under a mutex.
 */
#include "app/DeidentificationRuleCache.h"

#include <QMutexLocker>

namespace dcm {

DeidentificationRuleCache& DeidentificationRuleCache::instance()
{
    static DeidentificationRuleCache cache;
    return cache;
}

QByteArray DeidentificationRuleCache::key(const QByteArray& sopClassUid, int type, int options)
{
    return sopClassUid + ".type" + QByteArray::number(type) + ".options" + QByteArray::number(options);
}

DeidentificationRuleCache::Rules DeidentificationRuleCache::rules(const QByteArray& key,
                                                                  const std::function<Rules()>& builder)
{
    QMutexLocker lock(&m_mutex);
    for (const auto& entry : qAsConst(m_entries)) {
        if (entry.first == key)
            return entry.second;
    }
    // The builder runs with the mutex held, so a key is built once even when threads race. It must
    // not call this cache itself: the mutex is not recursive and would deadlock. Empty results are
    // stored too.
    const Rules built = builder ? builder() : Rules();
    m_entries.append(qMakePair(key, built));
    return built;
}

int DeidentificationRuleCache::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.size();
}

}  // namespace dcm
