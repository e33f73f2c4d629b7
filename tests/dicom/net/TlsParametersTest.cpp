/*
 * Tests how the TLS parameters are filled from PacsSettings and what they report back: the trusted
 * certificate files, the peer check, the key and certificate data and the cipher list. No
 * connection is made. The settings point at temporary folders, and a small subclass lets the tests
 * build the transport layer and ask whether there is one.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "dicom/net/PacsSettings.h"
#include "dicom/net/TlsParameters.h"

namespace {

class Params : public krv::KRV_TLSParameters {
public:
    explicit Params(Side side) : KRV_TLSParameters(side) {}
    OFCondition build() { return buildTransportLayer(); }
    bool hasLayer() const { return transportLayer() != nullptr; }
};

// Reduces the trusted files to sorted bare names, since the temporary folder's path differs on
// each run. Capitals sort first, so "B.CRT" comes before "a.crt".
std::vector<std::string> trusted(const Params& p)
{
    OFList<OFString> files;
    p.getTrustedCertFiles(files);
    std::vector<std::string> names;
    for (const OFString& f : files)
        names.push_back(QFileInfo(QString::fromUtf8(f.c_str())).fileName().toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TlsParameters, TrustsTheCertificateFolderOnlyAndLoadsItAfresh)
{
    QTemporaryDir dir;
    // The files stay empty: the list is checked by name here, not by content.
    for (const char* name : {"a.crt", "B.CRT", "notes.txt"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder whose name matches the pattern must not be listed as a certificate.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.crt"));
    krv::PacsSettings s;
    s.certDir = dir.path();
    s.secure = true;
    Params p(Params::Client);
    p.loadFromSettings(s);
    EXPECT_EQ(trusted(p), (std::vector<std::string>{"B.CRT", "a.crt"}));
    // A second load does not pile the same files up again.
    p.loadFromSettings(s);
    // Still 2 and not 4: loading replaces the list instead of adding to it.
    EXPECT_EQ(trusted(p).size(), 2u);
    EXPECT_TRUE(p.isSecure());
    EXPECT_EQ(p.peerCertVerification(), DCV_requireCertificate);
    // Authentication is always on, with PEM files.
    OFString key, cert, pass;
    int keyFormat = 0, certFormat = 0;
    EXPECT_TRUE(p.getAuthenticationParams(key, cert, pass, keyFormat, certFormat));
    EXPECT_EQ(krv::KRV_TLSParameters::keyFileFormatOf(keyFormat), DCF_Filetype_PEM);
    EXPECT_EQ(krv::KRV_TLSParameters::keyFileFormatOf(2), DCF_Filetype_ASN1);
}

TEST(TlsParameters, WithoutACertificateFolderNothingIsTrustedAndNoLayerIsBuilt)
{
    // A "*.crt" in the working directory must not become trusted.
    QTemporaryDir cwd;
    // The working directory belongs to the whole process, so it is put back at the end for the
    // tests that follow. The ASSERT below comes before the change and can leave early without
    // harm.
    const QString before = QDir::currentPath();
    {
        QFile f(cwd.path() + "/planted.crt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir::setCurrent(cwd.path());
    for (Params::Side side : {Params::Client, Params::Server}) {
        krv::PacsSettings s;
        s.secure = true;
        Params p(side);
        p.loadFromSettings(s);
        EXPECT_TRUE(trusted(p).empty());
        // Even with TLS switched on, both sides must fail here and be left without a layer.
        EXPECT_EQ(p.build(), EC_IllegalCall);
        EXPECT_FALSE(p.hasLayer());
    }
    QDir::setCurrent(before);
}

TEST(TlsParameters, CipherListAndAccessors)
{
    Params p(Params::Server);
    EXPECT_TRUE(p.getCiphersuites().empty());
    p.addCiphersuite("A");
    p.addCiphersuite("B");
    EXPECT_EQ(std::string(p.getCiphersuites().c_str()), "A:B");
    OFString key, cert, pass;
    int kf = 0, cf = 0;
    EXPECT_FALSE(p.getAuthenticationParams(key, cert, pass, kf, cf));
    // The null pass phrase has to come back as an empty string.
    p.enableAuthentication("k.pem", "c.pem", nullptr, 1, 1);
    EXPECT_TRUE(p.getAuthenticationParams(key, cert, pass, kf, cf));
    EXPECT_TRUE(pass.empty());
    p.disableAuthentication();
    EXPECT_FALSE(p.getAuthenticationParams(key, cert, pass, kf, cf));
}

}  // namespace
