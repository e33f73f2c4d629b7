/*
 * Makes new UIDs and decides which root they stand under. newUid asks organisationUidRoot, which
 * prefers the override kept in a mutex-guarded static over the stored setting; either must have
 * passed isUsableUidRoot. With a root, the arc and random digits are appended; with none,
 * newUuidUid supplies the whole UID. The length constants tie the root check to the digit count,
 * so they have to change together.
 */
#include "dicom/NewUid.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSettings>
#include <QUuid>
#include <QtGlobal>

namespace dcm {

namespace {

constexpr std::size_t MaxUidLength = 64;
// 24 digits are about 80 random bits: no two of a billion UIDs under one
// root meet, short of a one in a million chance.
constexpr std::size_t MinRandomDigits = 24;
// As many digits as a 128-bit value has.
constexpr std::size_t MaxRandomDigits = 39;
constexpr std::size_t LongestArc = 4;  // ".1.4"

std::mutex& rootMutex()
{
    static std::mutex m;
    return m;
}

// Callers hold rootMutex while they use the returned reference. An empty array means that no
// override is set.
QByteArray& rootOverride()
{
    static QByteArray root;
    return root;
}

const char* arcText(UidArc arc)
{
    switch (arc) {
    case UidArc::Study: return ".1.2";
    case UidArc::Series: return ".1.3";
    case UidArc::Instance: return ".1.4";
    case UidArc::None: break;
    }
    return "";
}

// A refused setting is told once per value, not once per UID.
void warnRefusedSetting(const QByteArray& value)
{
    static std::mutex m;
    static std::set<QByteArray> told;
    std::lock_guard<std::mutex> lock(m);
    // insert yields true just for a value not seen before, so a repeated setting stays silent.
    if (told.insert(value).second)
        qWarning("The setting dicom/uid_root (\"%s\") is not a usable UID root; new UIDs are made from random UUIDs",
                 value.left(80).constData());
}

std::string randomDigits(std::size_t count)
{
    QRandomGenerator* random = QRandomGenerator::system();
    std::string digits(count, '0');
    // The first digit is 1 to 9, because a UID component of several digits may not start with
    // zero. count must be at least 1.
    digits[0] = char('1' + random->bounded(9));
    for (std::size_t i = 1; i < count; ++i)
        digits[i] = char('0' + random->bounded(10));
    return digits;
}

}  // namespace

bool isValidUid(const std::string& uid)
{
    if (uid.empty() || uid.size() > MaxUidLength)
        return false;
    std::size_t start = 0;
    for (;;) {
        // Without a further point find gives npos, which min turns into the end of the text. In
        // "1.2." the last component starts and ends at 4, so it counts as empty and the UID is
        // refused.
        const std::size_t end = std::min(uid.find('.', start), uid.size());
        if (end == start)
            return false;
        if (uid[start] == '0' && end - start > 1)
            return false;
        for (std::size_t i = start; i < end; ++i) {
            if (uid[i] < '0' || uid[i] > '9')
                return false;
        }
        if (end == uid.size())
            return true;
        start = end + 1;
    }
}

bool isUsableUidRoot(const QByteArray& root)
{
    if (std::size_t(root.size()) + LongestArc + 1 + MinRandomDigits > MaxUidLength)
        return false;
    if (!isValidUid(root.toStdString()) || root.count('.') < 2)
        return false;
    // An object identifier starts with the arc 0, 1 or 2.
    return root[0] >= '0' && root[0] <= '2' && root[1] == '.';
}

QByteArray organisationUidRoot()
{
    {
        std::lock_guard<std::mutex> lock(rootMutex());
        if (!rootOverride().isEmpty())
            return rootOverride();
    }
    // QSettings built without arguments takes its location from the application's organisation
    // name, so without one there is no setting to read.
    if (!QCoreApplication::instance() || QCoreApplication::organizationName().isEmpty())
        return QByteArray();
    const QVariant value = QSettings().value(QStringLiteral("dicom/uid_root"));
    if (!value.isValid())
        return QByteArray();
    const QByteArray setting = value.toByteArray().trimmed();
    if (setting.isEmpty())
        return QByteArray();
    if (!isUsableUidRoot(setting)) {
        warnRefusedSetting(setting);
        return QByteArray();
    }
    return setting;
}

bool setOrganisationUidRoot(const QByteArray& root)
{
    const bool usable = isUsableUidRoot(root);
    std::lock_guard<std::mutex> lock(rootMutex());
    rootOverride() = usable ? root : QByteArray();
    return usable;
}

std::string newUuidUid()
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    // The 128-bit big-endian value divided by ten until nothing is left.
    unsigned char value[16];
    for (int i = 0; i < 16; ++i)
        value[i] = static_cast<unsigned char>(bytes.at(i));
    std::string reversed;
    bool zero = false;
    while (!zero) {
        unsigned remainder = 0;
        zero = true;
        for (unsigned char& byte : value) {
            // Long division, highest byte first: 258 is the bytes 1 and 2, giving 1 / 10 = 0
            // remainder 1, then (256 + 2) / 10 = 25 remainder 8, the last digit. The remainder is
            // at most 9, so current is at most 2559 and its quotient fits a byte.
            const unsigned current = (remainder << 8) | byte;
            byte = static_cast<unsigned char>(current / 10);
            remainder = current % 10;
            zero = zero && byte == 0;
        }
        reversed.push_back(char('0' + remainder));
    }
    return "2.25." + std::string(reversed.rbegin(), reversed.rend());
}

std::string newUid(UidArc arc)
{
    const QByteArray root = organisationUidRoot();
    if (root.isEmpty())
        return newUuidUid();
    const std::string prefix = root.toStdString() + arcText(arc) + ".";
    // A 10-character root with an arc makes a prefix of 15, leaving 49 characters, capped at 39
    // digits; a 35-character root leaves 24. The limit on the root's length keeps the subtraction
    // from wrapping.
    return prefix + randomDigits(std::min(MaxRandomDigits, MaxUidLength - prefix.size()));
}

}  // namespace dcm
