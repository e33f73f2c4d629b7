/*
 * Keeps one map for the whole process from a text key to a profile on the heap; the lookup and the
 * build on a miss share one mutex.
 */
#include "dicom/DeidentificationRuleCache.h"

#include <QMutexLocker>

namespace dcm {

DeidentificationRuleCache& DeidentificationRuleCache::instance()
{
    static DeidentificationRuleCache cache;
    return cache;
}

QByteArray DeidentificationRuleCache::key(const QByteArray& sopClassUid, int type, unsigned options)
{
    return sopClassUid + ".type" + QByteArray::number(type) + ".options" + QByteArray::number(options);
}

const DeidentificationRuleCache::Profile& DeidentificationRuleCache::profile(const QByteArray& key,
                                                                            const std::function<Profile()>& builder)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_entries.find(key);
    // The builder runs with the mutex held, and QMutex is not recursive by default, so a builder
    // must not call back into this cache.
    if (found == m_entries.end())
        found = m_entries.emplace(key, std::make_unique<const Profile>(builder ? builder() : Profile())).first;
    return *found->second;
}

int DeidentificationRuleCache::size() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_entries.size());
}

}  // namespace dcm
