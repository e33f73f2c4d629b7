/*
 * Gathers the key, certificate, trust and cipher choices of one network side and turns them into a
 * DCMTK TLS transport layer. loadFromSettings fills the members from a settings snapshot;
 * buildTransportLayer reads them, so a later change counts only from the next build. The build
 * runs as a chain on one condition: the first failure skips the remaining steps and the unfinished
 * layer is dropped. The side given at construction decides the role, the log wording and whether
 * the peer's name is checked.
 */
#include "dicom/net/TlsParameters.h"

#include <QDir>
#include <QFileInfo>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstring>

#include "app/services/FunctionTrace.h"
#include "dicom/net/PacsSettings.h"

namespace krv {

namespace {

// Overwrites a pass phrase before its memory is given back; through a
// volatile pointer, so the stores are not dropped as dead.
void wipe(char* text)
{
    if (!text)
        return;
    // Runs up to the terminating zero, so the text has to be a terminated string.
    for (volatile char* c = text; *c; ++c)
        *c = 0;
}

// What is wrong with the TLS set-up, in the words the user's message shows
// (a bare "illegal call" does not say which file to fix); still the illegal
// call it always was for whoever compares conditions.
OFCondition setupProblem(const QString& text)
{
    const OFCondition illegal(EC_IllegalCall);
    return makeOFCondition(illegal.module(), illegal.code(), OF_error, text.toUtf8().constData());
}

}  // namespace

KRV_TLSParameters::KRV_TLSParameters(Side side) : m_side(side) {}

KRV_TLSParameters::~KRV_TLSParameters() { wipe(m_passphrase.get()); }

void KRV_TLSParameters::log(const QString& line) const { netLog(line); }

void KRV_TLSParameters::addTrustedCertFile(const OFString& fileName)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSParameters::addTrustedCertFile(const OFString&)");
    m_trustedFiles.push_back(fileName);
}

void KRV_TLSParameters::addTrustedCertDir(const OFString& dirName)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSParameters::addTrustedCertDir(const OFString&)");
    m_trustedDirs.push_back(dirName);
}

// Keeps the file names and a private copy of the pass phrase; the files are not opened before
// buildTransportLayer. A null pass phrase differs from an empty one: with null no copy exists, and
// the build hands none to the layer.
void KRV_TLSParameters::enableAuthentication(const OFString& privateKeyFile, const OFString& certFile,
                                             const char* passphrase, int keyFileFormat, int certFileFormat)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSParameters::enableAuthentication(const OFString&,const "
                        "OFString&,const char*,int,int)");
    m_authenticate = true;
    m_privateKeyFile = privateKeyFile;
    m_certFile = certFile;
    m_privateKeyFormat = keyFileFormat;
    m_certFormat = certFileFormat;
    // Has to come before the reset, which frees the old copy. On the first call there is none, and
    // wipe returns at once.
    wipe(m_passphrase.get());
    m_passphrase.reset();
    if (passphrase) {
        const size_t n = std::strlen(passphrase);
        m_passphrase.reset(new char[n + 1]);
        // The extra byte is the terminating zero, which wipe and the later use as a C string
        // depend on.
        std::memcpy(m_passphrase.get(), passphrase, n + 1);
    } else if (m_side == Client) {
        log("Error: Passphrase is nullptr: abort authentication");
    }
}

void KRV_TLSParameters::disableAuthentication()
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSParameters::disableAuthentication(void)");
    // Only the flag changes. The stored names stay, but getAuthenticationParams returns false and
    // the build loads no own key or certificate.
    m_authenticate = false;
}

void KRV_TLSParameters::addCiphersuite(const OFString& suite)
{
    FunctionTrace trace("virtual void __cdecl krv::KRV_TLSParameters::addCiphersuite(const OFString&)");
    // Suites are kept as one list joined by colons: "A" and then "B" gives "A:B".
    // buildTransportLayer splits it again at the colons.
    if (m_ciphersuites.empty())
        m_ciphersuites = suite;
    else
        m_ciphersuites += ":" + suite;
}

void KRV_TLSParameters::setReadSeedFile(const OFString& fileName) { m_readSeedFile = fileName; }
void KRV_TLSParameters::setWriteSeedFile(const OFString& fileName) { m_writeSeedFile = fileName; }
void KRV_TLSParameters::setPeerCertVerification(DcmCertificateVerification mode) { m_verification = mode; }
void KRV_TLSParameters::setDHParam(const OFString& fileName) { m_dhParamFile = fileName; }

// When it returns false, the output arguments are left as they were.
bool KRV_TLSParameters::getAuthenticationParams(OFString& privateKeyFile, OFString& certFile, OFString& passphrase,
                                                int& keyFileFormat, int& certFileFormat) const
{
    if (!m_authenticate) {
        if (m_side == Client)
            log("Warning: No authentication: returning");
        return false;
    }
    privateKeyFile = m_privateKeyFile;
    certFile = m_certFile;
    passphrase = m_passphrase ? OFString(m_passphrase.get()) : OFString();
    keyFileFormat = m_privateKeyFormat;
    certFileFormat = m_certFormat;
    return true;
}

// Appends to the caller's list without clearing it; getTrustedCertDirs does the same.
void KRV_TLSParameters::getTrustedCertFiles(OFList<OFString>& files) const
{
    for (const OFString& f : m_trustedFiles)
        files.push_back(f);
}

void KRV_TLSParameters::getTrustedCertDirs(OFList<OFString>& dirs) const
{
    for (const OFString& d : m_trustedDirs)
        dirs.push_back(d);
}

OFString KRV_TLSParameters::getCiphersuites() const { return m_ciphersuites; }
OFString KRV_TLSParameters::getReadSeedFile() const { return m_readSeedFile; }
OFString KRV_TLSParameters::getWriteSeedFile() const { return m_writeSeedFile; }
OFString KRV_TLSParameters::getDHParam() const { return m_dhParamFile; }

DcmKeyFileFormat KRV_TLSParameters::keyFileFormatOf(int openSslFileType)
{
    // Only 2 selects ASN.1; any other value is taken as PEM.
    return openSslFileType == 2 ? DCF_Filetype_ASN1 : DCF_Filetype_PEM;
}

void KRV_TLSParameters::loadFromSettings(const PacsSettings& settings)
{
    const bool client = m_side == Client;
    enableSecureConnection(settings.secure);
    // Without this a second load would add to the certificates of the earlier folder. Directories
    // given through addTrustedCertDir are not touched.
    m_trustedFiles.clear();
    if (settings.certDir.isEmpty()) {
        // Never the working directory: whatever "*.crt" lies there would
        // become a trusted authority.
        log("Warning: Certification directory empty: no certificate is trusted");
    } else {
        log(client ? "Certification Directory OK: " + settings.certDir : QString("Certification directory OK"));
        const QDir dir(settings.certDir);
        if (dir.exists()) {
            if (client)
                log("Certification Exists OK");
            // Looks at files directly in the folder, not in subfolders. Qt matches the pattern
            // without regard to case here, so "CA.CRT" counts too. The files are only listed now;
            // whether they hold a certificate shows in buildTransportLayer.
            const QFileInfoList entries =
                dir.entryInfoList({"*.crt"}, QDir::Files, QDir::Unsorted);
            for (const QFileInfo& entry : entries)
                addTrustedCertFile(toOF(entry.absoluteFilePath()));
        } else {
            log(client ? "Warning: No Certification" : "Error: Certification does not exist");
        }
    }
    // The pass phrase of a protected key; an empty one for a plain key, as
    // before. The copy made here is wiped once handed over.
    QByteArray passphrase = settings.privateKeyPassphrase.toUtf8();
    // Both formats are 1, PEM. constData() is never null, so a key without a pass phrase gets an
    // empty one, and the layer then answers OpenSSL's request itself instead of leaving it to a
    // prompt on the terminal.
    enableAuthentication(toOF(settings.privateKeyPath), toOF(settings.ownCertPath), passphrase.constData(), 1, 1);
    passphrase.fill('\0');
    // Both sides insist on a certificate from the peer.
    setPeerCertVerification(DCV_requireCertificate);
    // Only the client knows in advance whom it reaches, so only it has a name to hold the
    // certificate against.
    if (client)
        setExpectedPeerName(toOF(settings.hostPacs));
}

// Steps in order: create the layer, load the trusted certificates, load the own key and
// certificate, set the cipher suites, the DH parameters and the peer checks. On success
// m_transportLayer holds the layer; on failure it is null and the condition says why.
OFCondition KRV_TLSParameters::buildTransportLayer()
{
    const bool server = m_side == Server;
    m_transportLayer.reset();
    const char* seed = m_readSeedFile.empty() ? nullptr : m_readSeedFile.c_str();
    // The last argument has DCMTK initialise the OpenSSL library. An empty seed file name was
    // turned into null above, for no seed file.
    m_transportLayer.reset(new DcmTLSTransportLayer(server ? NET_ACCEPTOR : NET_REQUESTOR, seed, OFTrue));
    if (!*m_transportLayer) {
        log("Error: Unable to create TLS transport layer for SCP, maybe problem with seed file?");
        // This exit does not pass the clean-up at the end, so it drops the layer itself.
        m_transportLayer.reset();
        return EC_IllegalCall;
    }
    DcmTLSTransportLayer& layer = *m_transportLayer;
    const DcmKeyFileFormat certFormat = keyFileFormatOf(m_certFormat);
    // Counts the sources that loaded. One that fails is logged and passed over, so three files
    // with one unreadable give 2 and the build goes on; only 0 stops it.
    int loaded = 0;
    for (const OFString& file : m_trustedFiles) {
        if (layer.addTrustedCertificateFile(file.c_str(), certFormat).bad())
            log("Error: unable to load certificate file '" + fromOF(file) + "', ignoring");
        else
            ++loaded;
    }
    for (const OFString& dir : m_trustedDirs) {
        if (layer.addTrustedCertificateDir(dir.c_str(), certFormat).bad())
            log("Error: unable to load certificates from directory '" + fromOF(dir) + "', ignoring");
        else
            ++loaded;
    }
    OFCondition cond = EC_Normal;
    // Without a trust anchor no peer can be verified: refuse on both sides
    // rather than fall back to some implicit store.
    if (loaded == 0) {
        log("Error: Unable to load any certificate file");
        cond = setupProblem(QStringLiteral("no trusted certificate (*.crt) could be read from the certificate "
                                                 "directory"));
    }
    if (cond.good() && m_authenticate) {
        // Has to precede setPrivateKeyFile, since reading a protected key already needs the pass
        // phrase.
        if (m_passphrase)
            layer.setPrivateKeyPasswd(m_passphrase.get());
        // Key, certificate and match are tried in that order, each only after the one before has
        // succeeded, so the message names the first thing to put right. The match can be tested
        // only with both loaded.
        if (layer.setPrivateKeyFile(m_privateKeyFile.c_str(), keyFileFormatOf(m_privateKeyFormat)).bad()) {
            log("Error: Unable to create TLS transport layer for SCP: Unable to load private TLS key from file " +
                fromOF(m_privateKeyFile));
            cond = setupProblem(QStringLiteral("the private key \"%1\" could not be read (no file chosen, not "
                                                     "a key, or a wrong pass phrase)")
                                          .arg(fromOF(m_privateKeyFile)));
        } else if (layer.setCertificateFile(m_certFile.c_str(), certFormat).bad()) {
            log("Error: Unable to load SCP certificate from file " + fromOF(m_certFile));
            cond = setupProblem(QStringLiteral("the own certificate \"%1\" could not be read")
                                          .arg(fromOF(m_certFile)));
        } else if (!layer.checkPrivateKeyMatchesCertificate()) {
            log("Error: Private key from file " + fromOF(m_privateKeyFile) + " and certificate from file " +
                fromOF(m_certFile) + " do not match");
            cond = setupProblem(QStringLiteral("the private key does not belong to the own certificate"));
        }
    }
    if (cond.good()) {
        // The BCP 195 profile (TLS 1.2 and up, forward-secret AEAD suites)
        // with any suites added on top.
        bool ok = layer.setTLSProfile(TSP_Profile_BCP195).good();
        // Done after the profile is chosen, because choosing one clears the suites added before.
        // Each round cuts off the part before the next colon; empty parts are skipped, so "A::B"
        // adds A and B. A suite that DCMTK does not accept ends the loop and fails the build.
        OFString rest = m_ciphersuites;
        while (ok && !rest.empty()) {
            const size_t colon = rest.find(':');
            const OFString name = rest.substr(0, colon);
            rest = colon == OFString_npos ? OFString() : rest.substr(colon + 1);
            if (!name.empty())
                ok = layer.addCipherSuite(name.c_str()).good();
        }
        // The calls above only collect suites; this one hands the list to the OpenSSL context.
        if (ok)
            ok = layer.activateCipherSuites().good();
        if (!ok) {
            log(server ? "Error: Unable to set selected cipher suites" : "Error: Unable to set selected cipher suites for SCP");
            cond = EC_IllegalCall;
        }
    }
    // Optional: without a file name the step is skipped, but a named file that cannot be used
    // fails the build.
    if (cond.good() && !m_dhParamFile.empty() && !layer.setTempDHParameters(m_dhParamFile.c_str())) {
        if (server)
            log("Error: Setting temporary DH parameters failed");
        cond = EC_IllegalCall;
    }
    if (cond.good()) {
        layer.setCertificateVerification(m_verification);
        // Security level 2: no SHA-1 signatures and no keys under 2048 bits,
        // in the handshake and in the peer's chain.
        if (SSL_CTX* ctx = layer.getNativeHandle())
            SSL_CTX_set_security_level(ctx, 2);
        // DCMTK checks the chain but not whose certificate it is: the
        // archive's must name the host we dialled.
        if (!server && !m_expectedPeerName.empty()) {
            SSL_CTX* ctx = layer.getNativeHandle();
            X509_VERIFY_PARAM* param = ctx ? SSL_CTX_get0_param(ctx) : nullptr;
            // Stays false when there is no context or parameter set, so the build is refused
            // rather than going on without a name check.
            bool named = false;
            if (param) {
                // The address form is tried first and succeeds only when the text is a numeric IP
                // address, which is then compared with the certificate's address entries. Other
                // text is set as a host name. The length 0 tells OpenSSL to take the name up to
                // its terminating zero.
                named = X509_VERIFY_PARAM_set1_ip_asc(param, m_expectedPeerName.c_str()) == 1 ||
                        X509_VERIFY_PARAM_set1_host(param, m_expectedPeerName.c_str(), 0) == 1;
            }
            if (!named) {
                log("Error: Unable to check the peer certificate against " + fromOF(m_expectedPeerName));
                cond = EC_IllegalCall;
            }
        }
    }
    // Failures from the trust check onwards end here.
    if (cond.bad()) {
        if (server) {
            log("Error: Setting certification verification failed");
            log("Error: Setting secure connection failed");
        } else {
            // Module and code are printed as four hexadecimal digits each, padded with zeros:
            // module 10 and code 26 give "000a:001a", followed by the text.
            log(QString("%1:%2 %3")
                    .arg(cond.module(), 4, 16, QChar('0'))
                    .arg(cond.code(), 4, 16, QChar('0'))
                    .arg(QString::fromUtf8(cond.text())));
        }
        // Dropped, so that transportLayer() returns null and no half-configured layer can be used.
        m_transportLayer.reset();
    }
    return cond;
}

// Does nothing without a built layer or a file name, so it has to run before deleteTransportLayer.
// Failures are only logged and do not reach the caller.
void KRV_TLSParameters::writeRandomSeedBack()
{
    if (!m_transportLayer || m_writeSeedFile.empty())
        return;
    if (!m_transportLayer->canWriteRandomSeed())
        log("Error: Cannot write random seed, ignoring");
    else if (!m_transportLayer->writeRandomSeed(m_writeSeedFile.c_str()))
        log("Error: Cannot write random seed file '" + fromOF(m_writeSeedFile) + "', ignoring.");
}

}  // namespace krv
