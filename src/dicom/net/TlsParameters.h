#pragma once

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmtls/tlslayer.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/oflist.h>
#include <dcmtk/ofstd/ofstring.h>

#include <memory>

namespace krv {

struct PacsSettings;

// The TLS parameters one network side (client or storage server) builds its
// transport layer from, with their accessors. Key and certificate formats
// are OpenSSL's file types: 1 PEM, 2 ASN.1 (DER).
class KRV_TLSParameters {
public:
    enum Side { Client, Server };

    explicit KRV_TLSParameters(Side side);
    virtual ~KRV_TLSParameters();

    KRV_TLSParameters(const KRV_TLSParameters&) = delete;
    KRV_TLSParameters& operator=(const KRV_TLSParameters&) = delete;

    virtual void addTrustedCertFile(const OFString& fileName);
    virtual void addTrustedCertDir(const OFString& dirName);
    virtual void enableAuthentication(const OFString& privateKeyFile, const OFString& certFile, const char* passphrase,
                                      int keyFileFormat, int certFileFormat);
    virtual void disableAuthentication();
    virtual void addCiphersuite(const OFString& suite);
    virtual void setReadSeedFile(const OFString& fileName);
    virtual void setWriteSeedFile(const OFString& fileName);
    virtual void setPeerCertVerification(DcmCertificateVerification mode);
    virtual void setDHParam(const OFString& fileName);
    virtual bool getAuthenticationParams(OFString& privateKeyFile, OFString& certFile, OFString& passphrase,
                                         int& keyFileFormat, int& certFileFormat) const;
    virtual void getTrustedCertFiles(OFList<OFString>& files) const;
    virtual void getTrustedCertDirs(OFList<OFString>& dirs) const;
    virtual OFString getCiphersuites() const;
    virtual OFString getReadSeedFile() const;
    virtual OFString getWriteSeedFile() const;
    virtual OFString getDHParam() const;

    void enableSecureConnection(bool secure) { m_secure = secure; }
    bool isSecure() const { return m_secure; }
    DcmCertificateVerification peerCertVerification() const { return m_verification; }
    // The name (or address) the peer's certificate must carry; checked by
    // the client only, empty for none.
    void setExpectedPeerName(const OFString& name) { m_expectedPeerName = name; }
    OFString expectedPeerName() const { return m_expectedPeerName; }

    // The DCMTK key file format for an OpenSSL file type.
    static DcmKeyFileFormat keyFileFormatOf(int openSslFileType);

    // Fills the parameters from the four "pacs/" TLS settings: the secure flag,
    // every "*.crt" of the certificate folder (none without a folder: nothing
    // is trusted implicitly), the own key and certificate as PEM, and a
    // peer certificate required on both sides. The trusted list starts afresh.
    void loadFromSettings(const PacsSettings& settings);

protected:
    // Builds a fresh layer for the side's role (replacing any earlier one).
    OFCondition buildTransportLayer();
    void writeRandomSeedBack();
    void deleteTransportLayer() { m_transportLayer.reset(); }
    DcmTLSTransportLayer* transportLayer() const { return m_transportLayer.get(); }

    std::unique_ptr<DcmTLSTransportLayer> m_transportLayer;
    bool m_secure = false;

private:
    void log(const QString& line) const;

    Side m_side;
    bool m_authenticate = false;
    OFList<OFString> m_trustedDirs;
    OFList<OFString> m_trustedFiles;
    OFString m_privateKeyFile;
    int m_privateKeyFormat = 1;
    OFString m_certFile;
    int m_certFormat = 1;
    std::unique_ptr<char[]> m_passphrase;
    // Empty: the BCP 195 profile's suites.
    OFString m_ciphersuites;
    OFString m_readSeedFile;
    OFString m_writeSeedFile;
    DcmCertificateVerification m_verification = DCV_requireCertificate;
    OFString m_dhParamFile;
    OFString m_expectedPeerName;
};

}  // namespace krv
