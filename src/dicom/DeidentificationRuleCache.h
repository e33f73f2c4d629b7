#pragma once

#include <map>
#include <memory>

#include <QByteArray>
#include <QMutex>

#include <functional>

#include "dicom/DcmAnonymizationProfile.h"

namespace dcm {

// The anonymisation profiles per SOP class, type and options, built on the
// first request for a key and kept, unchanged, until the program ends.
// Safe to use from several threads.
class DeidentificationRuleCache {
public:
    using Profile = krv::DcmAnonymizationProfile;

    static DeidentificationRuleCache& instance();

    // "<SOP class UID>.type<type>.options<options>"
    static QByteArray key(const QByteArray& sopClassUid, int type, unsigned options);

    // The stored profile of the key; the builder makes it when none is
    // stored. The reference stays valid until the program ends.
    const Profile& profile(const QByteArray& key, const std::function<Profile()>& builder);
    int size() const;

private:
    mutable QMutex m_mutex;
    std::map<QByteArray, std::unique_ptr<const Profile>> m_entries;
};

}  // namespace dcm
