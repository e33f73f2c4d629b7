// The one maker of new UIDs: their syntax, their uniqueness, the organisation
// root from the setting "dicom/uid_root" and what happens to a bad one.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "dicom/DicomModule.h"
#include "dicom/NewUid.h"

namespace new_uid_test {

using dcm::UidArc;

// PS3.5 9.1 and B.2 checked on their own terms, apart from the code's check.
::testing::AssertionResult wellFormed(const std::string& uid)
{
    if (uid.empty() || uid.size() > 64)
        return ::testing::AssertionFailure() << uid << ": length " << uid.size();
    std::size_t start = 0;
    while (start <= uid.size()) {
        std::size_t end = uid.find('.', start);
        if (end == std::string::npos)
            end = uid.size();
        const std::string component = uid.substr(start, end - start);
        if (component.empty() || component.find_first_not_of("0123456789") != std::string::npos ||
            (component.size() > 1 && component[0] == '0'))
            return ::testing::AssertionFailure() << uid << ": component \"" << component << "\"";
        start = end + 1;
    }
    return ::testing::AssertionSuccess();
}

// The 128-bit value of the text of a decimal number, or false when it has more.
bool uuidValue(const std::string& digits, unsigned __int128& value)
{
    value = 0;
    for (char c : digits) {
        const unsigned __int128 next = value * 10 + unsigned(c - '0');
        if (next / 10 != value)
            return false;
        value = next;
    }
    return true;
}

// An application with settings of its own, as the program has.
class WithSettings {
public:
    WithSettings()
    {
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QCoreApplication::setOrganizationName("QuorvaneUidTest");
        QCoreApplication::setApplicationName("NewUidTest");
    }
    ~WithSettings() { QCoreApplication::setOrganizationName(QString()); }
    void set(const QVariant& root) { QSettings().setValue("dicom/uid_root", root); }

private:
    QTemporaryDir folder;
    int argc = 1;
    char name[16] = "test_dicom";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST(NewUid, WithoutARootAFreshUuidInDecimal)
{
    ASSERT_TRUE(dcm::organisationUidRoot().isEmpty());
    std::set<std::string> seen;
    bool highBitSeen = false;
    for (int i = 0; i < 20000; ++i) {
        const std::string uid = dcm::newUid(i % 2 ? UidArc::Instance : UidArc::Series);
        ASSERT_TRUE(wellFormed(uid));
        ASSERT_TRUE(dcm::isValidUid(uid)) << uid;
        ASSERT_EQ(uid.rfind("2.25.", 0), 0u) << uid;
        ASSERT_LE(uid.size(), 44u) << uid;
        unsigned __int128 value = 0;
        ASSERT_TRUE(uuidValue(uid.substr(5), value)) << uid;
        // A version 4 UUID of the variant of RFC 4122.
        ASSERT_EQ(unsigned(value >> 76) & 0xF, 4u) << uid;
        ASSERT_EQ(unsigned(value >> 62) & 0x3, 2u) << uid;
        highBitSeen = highBitSeen || (value >> 127) != 0;
        ASSERT_TRUE(seen.insert(uid).second) << uid;
    }
    EXPECT_TRUE(highBitSeen);
    // The Implementation Class UID needs no root either.
    EXPECT_TRUE(wellFormed(dcm::implementationClassUid().toStdString()));
    EXPECT_EQ(dcm::implementationClassUid(), QByteArray(dcm::ProductImplementationClassUid));
    unsigned __int128 product = 0;
    EXPECT_TRUE(uuidValue(std::string(dcm::ProductImplementationClassUid).substr(5), product));
    EXPECT_EQ(unsigned(product >> 76) & 0xF, 4u);
}

TEST(NewUid, UnderTheOrganisationRootWithItsArcs)
{
    struct Case {
        const char* root;
        UidArc arc;
        const char* prefix;
    };
    const Case cases[] = {
        {"1.2.3.4", UidArc::Study, "1.2.3.4.1.2."},
        {"1.2.3.4", UidArc::Series, "1.2.3.4.1.3."},
        {"1.2.3.4", UidArc::Instance, "1.2.3.4.1.4."},
        {"1.2.3.4", UidArc::None, "1.2.3.4."},
        // The longest root there is room for: 35 characters.
        {"1.2.826.0.1.3680043.10.12345.678901", UidArc::Instance, "1.2.826.0.1.3680043.10.12345.678901.1.4."},
        {"2.25.4711", UidArc::Series, "2.25.4711.1.3."},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(dcm::setOrganisationUidRoot(c.root)) << c.root;
        std::set<std::string> seen;
        for (int i = 0; i < 2000; ++i) {
            const std::string uid = dcm::newUid(c.arc);
            ASSERT_TRUE(wellFormed(uid)) << c.root;
            ASSERT_EQ(uid.rfind(c.prefix, 0), 0u) << uid;
            // The random part fills the room up to 64, at most 39 digits.
            ASSERT_EQ(uid.size() - std::string(c.prefix).size(),
                      std::min<std::size_t>(39, 64 - std::string(c.prefix).size()))
                << uid;
            ASSERT_TRUE(seen.insert(uid).second) << uid;
        }
    }
    EXPECT_EQ(dcm::implementationClassUid().left(12), QByteArray("2.25.4711.0."));
    EXPECT_TRUE(dcm::setOrganisationUidRoot("1.2.3.4"));
    EXPECT_FALSE(dcm::setOrganisationUidRoot("1.2.03"));  // refused, and the old one is gone too
    EXPECT_TRUE(dcm::organisationUidRoot().isEmpty());
}

TEST(NewUid, TheSettingIsHonouredAndBadValuesAreRefused)
{
    WithSettings settings;
    ASSERT_TRUE(dcm::organisationUidRoot().isEmpty());
    settings.set("1.3.6.1.4.1.99999.7");
    EXPECT_EQ(dcm::organisationUidRoot(), QByteArray("1.3.6.1.4.1.99999.7"));
    EXPECT_EQ(dcm::newUid(UidArc::Study).rfind("1.3.6.1.4.1.99999.7.1.2.", 0), 0u);
    settings.set("  1.3.6.1.4.1.99999.8 ");
    EXPECT_EQ(dcm::organisationUidRoot(), QByteArray("1.3.6.1.4.1.99999.8"));

    const char* refused[] = {
        "",                                        // nothing set
        "1.2.3.",                                  // empty last component
        ".1.2.3",                                  // empty first component
        "1..2.3",                                  // empty component
        "1.02.3",                                  // leading zero
        "1.2.3a",                                  // not a digit
        "1.2.3 4",                                 // blank inside
        "1.2",                                     // an arc no organisation owns alone
        "2.25",                                    // the bare UUID arc
        "3.1.2",                                   // no such first arc
        "1.2.826.0.1.3680043.10.12345.6789012",    // 36 characters: too little room left
        "1.2.276.0.7230010.3.1.4.1234567890123456789012345678901234567890",  // far too long
    };
    for (const char* value : refused) {
        settings.set(value);
        EXPECT_TRUE(dcm::organisationUidRoot().isEmpty()) << value;
        const std::string uid = dcm::newUid(UidArc::Instance);
        EXPECT_EQ(uid.rfind("2.25.", 0), 0u) << value << " gave " << uid;
        EXPECT_TRUE(wellFormed(uid)) << value;
    }
    settings.set(QStringList{"1.2.3", "4"});  // not a text at all
    EXPECT_EQ(dcm::newUid().rfind("2.25.", 0), 0u);
    // The override comes before the setting.
    settings.set("1.3.6.1.4.1.99999.7");
    ASSERT_TRUE(dcm::setOrganisationUidRoot("1.2.3.4"));
    EXPECT_EQ(dcm::newUid().rfind("1.2.3.4.", 0), 0u);
    dcm::setOrganisationUidRoot(QByteArray());
    EXPECT_EQ(dcm::newUid().rfind("1.3.6.1.4.1.99999.7.", 0), 0u);
    settings.set(QVariant());
}

TEST(NewUid, TheSyntaxCheck)
{
    const std::pair<const char*, bool> cases[] = {
        {"1.2.840.10008.1.2", true}, {"0", true}, {"0.0", true}, {"2.25.0", true},
        {"", false}, {".", false}, {"1.", false}, {".1", false}, {"1..2", false}, {"01.2", false},
        {"1.2.00", false}, {"1.2.a", false}, {"1.2.3 ", false}, {"1,2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dcm::isValidUid(c.first), c.second) << c.first;
    EXPECT_TRUE(dcm::isValidUid("1." + std::string(62, '9')));
    EXPECT_FALSE(dcm::isValidUid("1." + std::string(63, '9')));
}

}  // namespace new_uid_test
