#pragma once

#include <string>

#include <QByteArray>

namespace dcm {

// The arc below the organisation root that says what a new UID names; the
// module classes and the anonymisation use the same ones.
enum class UidArc { None, Study, Series, Instance };

// The one maker of new UIDs for everything the program writes. Under the
// organisation root (see organisationUidRoot) a UID is the root, the arc
// (".1.2", ".1.3", ".1.4" or nothing), a point and random digits up to 64
// characters; without a usable root it is "2.25." and the decimal value of a
// fresh random UUID (PS3.5 B.2). Random digits come from the system's
// generator, so makers in several processes or threads need no coordination.
// Thread-safe; never fails.
std::string newUid(UidArc arc = UidArc::None);

// "2.25." and the unsigned decimal value of a new random (version 4) UUID:
// no leading zeros, at most 44 characters.
std::string newUuidUid();

// The organisation's registered root: the override when one is set, else the
// setting "dicom/uid_root" when the application has settings; empty when
// neither holds a usable root. A setting that is not one is refused (and
// logged once): new UIDs then come from UUIDs.
QByteArray organisationUidRoot();
// Sets the override; a root that is not usable clears it and returns false.
bool setOrganisationUidRoot(const QByteArray& root);

// A UID as PS3.5 9.1 allows it: 1 to 64 characters of digits and points,
// components that are not empty and have no leading zero.
bool isValidUid(const std::string& uid);
// A valid UID of at least three components (so not the bare UUID arc
// "2.25") under the arc 0, 1 or 2, short enough to leave room for an arc and
// 24 random digits (at most 35 characters).
bool isUsableUidRoot(const QByteArray& root);

}  // namespace dcm
