/*
 * Checks the container format byte by byte, together with the stream classes that write, read and
 * hash its entries and the ciphers for settings and values. Small helpers build the expected bytes
 * independently of the container class, and a shared sample container serves the layout, reading
 * and damage tests. A container is written front to back: entry data first, then on close the
 * directory and a trailer that says where the directory starts. Reading therefore begins at the
 * trailer, and damaged directories are fed in to check the limits on offsets, sizes and name
 * lengths. The hash tests then build from plain streams up to entries that are checked against
 * their SHA-1 digest.
 */
#include "project/ContainerFile.h"

#include <gtest/gtest.h>

#include "support/DisplayRequirement.h"

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sstream>

using namespace krv::encryption;
using krv::file::ContainerFile;

namespace {

// Fills from the last byte backwards, taking the low eight bits and shifting each time.
// bigEndian(15, 8) gives seven zero bytes and then 0x0f; a value too large for the width loses its
// high bytes.
std::string bigEndian(std::uint64_t value, int width)
{
    std::string out(std::size_t(width), '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[std::size_t(i)] = char(value & 0xff);
    return out;
}

// One directory record: 20 fixed bytes (offset, size, name length) followed by the name without a
// terminator. The next record starts right behind it, so a wrong name length would shift all that
// follow.
std::string record(std::uint64_t offset, std::uint64_t size, const std::string& name)
{
    return bigEndian(offset, 8) + bigEndian(size, 8) + bigEndian(name.size(), 4) + name;
}

// Three entries written three ways: whole bytes, an add stream, an add
// stream destroyed before any byte.
std::string sampleContainer()
{
    std::ostringstream out;
    ContainerFile container(&out);
    EXPECT_TRUE(container.addEntry("project.xml", "<p/>", 4));
    {
        // The add stream gets its own block so that it is destroyed, and its entry complete,
        // before the next entry is added.
        krv::file::ContainerFileAddStream add(&container, "Img.raw");
        add << "0123456789";
    }
    { krv::file::ContainerFileAddStream add(&container, "empty"); }
    EXPECT_TRUE(container.addEntry("img.raw", "x", 1));
    EXPECT_TRUE(container.close());
    // A closed container refuses a second close and later entries. The layout test compares the
    // complete result, so neither refused call may leave bytes behind.
    EXPECT_FALSE(container.close());
    EXPECT_FALSE(container.addEntry("late", "y", 1));
    return out.str();
}

}  // namespace

TEST(ContainerFile, LayoutIsEntryDataThenDirectoryThenTrailer)
{
    // The offsets are running sums of the sizes: 0 + 4 = 4, 4 + 10 = 14, 14 + 0 = 14, 14 + 1 = 15.
    // The empty entry thus shares its offset with the next one, and the trailer holds 15, where
    // the directory begins.
    const std::string expected = std::string("<p/>") + "0123456789" + "x" + record(0, 4, "project.xml") +
                                 record(4, 10, "Img.raw") + record(14, 0, "empty") + record(14, 1, "img.raw") +
                                 bigEndian(15, 8);
    EXPECT_EQ(sampleContainer(), expected);

    // With no entries only the trailer remains, and it points to offset 0. Such a file is a valid
    // container in Reading mode, unlike a refused one, which also counts 0 entries but has mode
    // None.
    std::ostringstream empty;
    ContainerFile none(&empty);
    EXPECT_TRUE(none.close());
    EXPECT_EQ(empty.str(), std::string(8, '\0'));
    std::istringstream in(empty.str());
    ContainerFile read(&in);
    EXPECT_EQ(read.mode(), ContainerFile::Reading);
    EXPECT_EQ(read.entryCount(), 0);
}

TEST(ContainerFile, ReadsEntriesByNameWholeAndInParts)
{
    std::istringstream in(sampleContainer());
    ContainerFile container(&in);
    ASSERT_EQ(container.mode(), ContainerFile::Reading);
    ASSERT_EQ(container.entryCount(), 4);
    EXPECT_EQ(container.entryAt(1).name, "Img.raw");
    // An index out of range gives an entry with no name and size 0, so callers can't tell it from
    // an empty entry by size alone.
    EXPECT_EQ(container.entryAt(9).name, "");
    EXPECT_EQ(container.entrySize(-1), 0u);

    char buffer[16] = {};
    std::uint64_t size = 0;
    EXPECT_FALSE(container.readEntry("Img.raw", buffer, 9, &size));  // wrong expected size
    ASSERT_TRUE(container.readEntry("Img.raw", buffer, 10, &size));
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_TRUE(container.readEntry("empty", nullptr, 0, &size));
    ASSERT_TRUE(container.readEntry("img.raw", buffer, 1));  // names are case-sensitive
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_FALSE(container.readEntry("IMG.RAW", buffer, 1));

    std::uint64_t read = 0;
    // 100 bytes are asked for although the buffer holds 16: the read is cut to what the entry has
    // left after offset 7, which is 10 - 7 = 3 bytes. An offset of 10, exactly at the end, is a
    // failure and not an empty read.
    ASSERT_TRUE(container.readEntryPart(1, buffer, 100, 7, &read));
    EXPECT_EQ(std::string(buffer, read), "789");
    EXPECT_FALSE(container.readEntryPart(1, buffer, 1, 10, &read));

    krv::file::ContainerFileExtractStream extract(&container, "Img.raw");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extract), {}), "0123456789");
    // A name that isn't found still gives a usable stream, which is at its end from the first
    // read.
    krv::file::ContainerFileExtractStream missing(&container, "nothing");
    EXPECT_EQ(missing.get(), EOF);
}

TEST(ContainerFile, DuplicateNamesFindTheFirstEntry)
{
    std::ostringstream out;
    ContainerFile writer(&out);
    writer.addEntry("a", "1", 1);
    writer.addEntry("a", "22", 2);
    writer.close();
    std::istringstream in(out.str());
    ContainerFile container(&in);
    std::uint64_t size = 0;
    int index = -1;
    // Reading by name therefore never reaches the second "a"; only its index does.
    ASSERT_TRUE(container.findEntry("a", &size, &index));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(index, 0);
}

TEST(ContainerFile, ADamagedDirectoryIsRefusedBeforeAnythingIsAllocated)
{
    const std::string data = "abcd";
    // The four data bytes put every directory at offset 4. The wrapping case has offset 2^64 - 1
    // and size 2, whose sum is 1 in 64 bits and would pass a plain check of offset plus size. In
    // the name cut short, the record says three characters but only two are left of its 23 bytes.
    // A directory offset of 2^63 is negative as a signed 64-bit position, and 0xffffffff is -1 as
    // a signed 32-bit length; these two stay in Reading mode.
    struct Case {
        const char* what;
        std::string bytes;
        int mode;
        int entries;
    } cases[] = {
        {"shorter than a trailer", std::string(7, '\0'), ContainerFile::None, 0},
        {"name longer than the directory", data + bigEndian(0, 8) + bigEndian(4, 8) + bigEndian(0x7fffffff, 4) + "n" +
                                               bigEndian(4, 8),
         ContainerFile::None, 0},
        {"entry past the end", data + record(2, 100, "a") + bigEndian(4, 8), ContainerFile::None, 0},
        {"offset past the end", data + record(1000, 0, "a") + bigEndian(4, 8), ContainerFile::None, 0},
        {"offset plus size wraps", data + record(~0ull, 2, "a") + bigEndian(4, 8), ContainerFile::None, 0},
        {"name cut short", data + record(0, 4, "abc").substr(0, 22) + bigEndian(4, 8), ContainerFile::None, 0},
        {"directory offset beyond seeking", data + record(0, 4, "a") + bigEndian(0x8000000000000000ull, 8),
         ContainerFile::Reading, 0},
        {"negative name length reads no name", data + record(0, 4, "").substr(0, 16) + bigEndian(0xffffffff, 4) +
                                                   bigEndian(4, 8),
         ContainerFile::Reading, 1},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        ContainerFile container(&in);
        EXPECT_EQ(container.mode(), c.mode) << c.what;
        EXPECT_EQ(container.entryCount(), c.entries) << c.what;
    }
}

TEST(ContainerFile, CutOrChangedContainersNeverPointOutsideTheFile)
{
    const std::string whole = sampleContainer();
    // The assertion leaves the lambda before a damaged size can be used for the buffer. The result
    // of readEntry is ignored, because a changed name may match an earlier entry of another size;
    // the call only has to stay within bounds.
    auto check = [](const std::string& bytes, const std::string& what) {
        std::istringstream in(bytes);
        ContainerFile container(&in);
        for (int i = 0; i < container.entryCount(); ++i) {
            const auto entry = container.entryAt(i);
            ASSERT_LE(entry.offset + entry.size, bytes.size()) << what;
            std::string buffer(entry.size, '\0');
            container.readEntry(entry.name, &buffer[0], entry.size);
        }
    };
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        check(whole.substr(0, cut), "cut at " + std::to_string(cut));
    // The XOR mask is not zero, so each round really changes its byte, be it in the data, the
    // directory or the trailer.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] = char(changed[at] ^ 0xa5);
        check(changed, "byte changed at " + std::to_string(at));
    }
}

TEST(ContainerFile, FileHandlesWriteAndReadUnicodePaths)
{
    QTemporaryDir dir;
    // The literal is split after \xa4 because a hex escape takes all hex digits that follow, and
    // the "e" would become part of it.
    const QString path = dir.filePath(QString::fromUtf8("Kn\xc3\xa4" "e \xe6\x97\xa5.qvn"));
    {
        ContainerFile writer(path, ContainerFile::Writing);
        ASSERT_EQ(writer.mode(), ContainerFile::Writing);
        writer.addEntry("a", "bytes", 5);
        // not closed: only the entry data reach the file
    }
    EXPECT_EQ(QFileInfo(path).size(), 5);
    {
        ContainerFile writer(path, ContainerFile::Writing);
        writer.addEntry("a", "bytes", 5);
        ASSERT_TRUE(writer.close());
    }
    ContainerFile reader(path, ContainerFile::Reading);
    EXPECT_EQ(reader.entryCount(), 1);
    // A missing file and an unknown mode number both end in mode None, without an exception.
    EXPECT_EQ(ContainerFile(dir.filePath("missing.qvn"), ContainerFile::Reading).mode(), ContainerFile::None);
    EXPECT_EQ(ContainerFile(path, 7).mode(), ContainerFile::None);
}

// All digests are those of "abc". The kind None passes the bytes on, has an empty digest and
// counts as valid against an empty expected one.
TEST(HashStreams, DigestsMatchKnownVectors)
{
    struct Case {
        std::int32_t kind;
        const char* hex;
    } cases[] = {
        {HashKind::Md5, "900150983cd24fb0d6963f7d28e17f72"},
        {HashKind::Sha1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {HashKind::Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {HashKind::None, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream target;
        {
            // Writing in two pieces shows that the hash runs on across writes. Asking for the
            // digest closes the hash stream, so "late" reaches neither the digest nor the target.
            HashOutputStream out(target, c.kind);
            out << "a" << "bc";
            EXPECT_EQ(bytesToHex(hashStreamDigest(out)), c.hex) << c.kind;
            out << "late";  // closed: nothing more passes
        }
        EXPECT_EQ(target.str(), "abc");

        std::istringstream source("abc");
        HashInputStream in(source, c.kind, hexToBytes(c.hex));
        EXPECT_EQ(in.get(), 'a');  // stops early: closing hashes the rest
        EXPECT_TRUE(verifyHashStream(in)) << c.kind;
    }
    EXPECT_EQ(bytesToHex(sha1Digest(std::string("abc"))), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The length is given because the first byte is zero, at which a plain C string would already
    // end.
    EXPECT_EQ(bytesToHex(std::string("\x00\x9f\xa0\xff", 4)), "009fa0ff");
    // One bad digit voids the whole input; no partly converted bytes come back.
    EXPECT_EQ(hexToBytes("0g"), "");
    std::ostringstream plain;
    EXPECT_EQ(hashStreamDigest(plain), "");
}

TEST(HashStreams, ARefusingTargetMakesTheStreamBad)
{
    char small[8];
    // A buffer with a fixed put area and no overflow() of its own: the base class version reports
    // failure, so the target takes 8 bytes and refuses the rest.
    struct Limited : std::streambuf {
        Limited(char* b, std::size_t n) { setp(b, b + n); }
    } limited(small, sizeof small);
    std::ostream target(&limited);
    HashOutputStream out(target, HashKind::Sha1);
    // The flush pushes out anything still buffered, so that the refusal shows in the stream state
    // before it is checked. A digest of full SHA-1 length is still available afterwards.
    out << std::string(5000, 'z') << std::flush;
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(hashStreamDigest(out).size(), 20u);
}

TEST(CryptoContainerStreams, EntriesCarryTheirSha1AndDamageFailsTheCheck)
{
    const std::string payload(10000, 'q');
    std::ostringstream out;
    Bytes digest;
    {
        ContainerFile container(&out);
        {
            CryptoContainerFileAddStream add(&container, "mask.raw", HashKind::Sha1);
            add << payload;
            // The digest is fetched after finalize, once all of the payload has been hashed. The
            // caller keeps it, since extraction needs it as the expected value.
            add.finalize();
            digest = add.digest();
            add.finalize();  // once only
        }
        container.close();
    }
    EXPECT_EQ(digest, sha1Digest(payload));

    std::string damaged = out.str();
    // The only entry starts at offset 0, so byte 5000 lies within its 10000 bytes of data.
    // Directory and sizes stay intact, and only the hash can notice the change.
    damaged[5000] = 'r';
    for (const auto& [bytes, valid] : {std::pair{out.str(), true}, std::pair{damaged, false}}) {
        std::istringstream in(bytes);
        ContainerFile container(&in);
        CryptoContainerFileExtractStream extract(&container, "mask.raw", HashKind::Sha1, digest);
        // The damaged entry still delivers all its bytes. The verdict is asked for afterwards, so
        // a reader must not rely on the data before isHashValid.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extract), {}).size(), payload.size());
        EXPECT_EQ(extract.isHashValid(), valid);
    }
}

TEST(SettingsCipher, ValuesAreAes256CbcUnderTheInstallationPair)
{
    SettingsCipher::setKeyAndIv("", "");
    EXPECT_EQ(SettingsCipher::key(), SettingsCipher::defaultKey);
    EXPECT_EQ(SettingsCipher::encryptValue("").size(), 24);
    for (const char* text : {"", "proxy.example.org", "fifteen bytes!!", "sixteen bytes!!!", "Gr\xc3\xbc\xc3\x9f"}) {
        const QString value = QString::fromUtf8(text);
        const QString stored = SettingsCipher::encryptValue(value);
        const QByteArray cipher = QByteArray::fromBase64(stored.toLatin1());
        // Padding always adds at least one byte: 15 bytes give 16 * (15 / 16 + 1) = 16, while 16
        // bytes already give 32. The length counts UTF-8 bytes, not characters.
        EXPECT_EQ(cipher.size(), 16 * (value.toUtf8().size() / 16 + 1)) << text;
        EXPECT_EQ(SettingsCipher::decryptValue(stored), value);
        // A stray character outside the alphabet is skipped.
        EXPECT_EQ(SettingsCipher::decryptValue(stored.left(4) + "*" + stored.mid(4)), value);

        // The same bytes as the standard tool gives for the reference pair.
        QProcess openssl;
        openssl.start("openssl", {"enc", "-aes-256-cbc", "-K",
                                  QByteArray(SettingsCipher::defaultKey).toHex(), "-iv",
                                  QByteArray(SettingsCipher::defaultIv).toHex()});
        VORL_NEEDS(openssl.waitForStarted(), "no openssl tool (the openssl package)");
        openssl.write(value.toUtf8());
        // Closing the input tells the tool that the text is complete; otherwise it would go on
        // waiting and never finish.
        openssl.closeWriteChannel();
        openssl.waitForFinished();
        EXPECT_EQ(openssl.readAllStandardOutput(), cipher) << text;
    }
    // Four Base64 characters decode to 3 bytes, which is no whole 16-byte block, so the result is
    // empty.
    EXPECT_EQ(SettingsCipher::decryptValue("AAAA"), "");

    const QString stored = SettingsCipher::encryptValue("secret");
    // Key and initialisation vector are static, so the change affects every later call in the
    // process. It has to be taken back before the stored value can be read again.
    SettingsCipher::setKeyAndIv("another-key-of-thirty-two-bytes!", "another-iv-16-by");
    EXPECT_NE(SettingsCipher::decryptValue(stored), "secret");
    SettingsCipher::setKeyAndIv("", "");
    EXPECT_EQ(SettingsCipher::decryptValue(stored), "secret");
}

TEST(CipherParameters, OnlyTheFirst32KeyBytesCount)
{
    auto a = CipherParameters::create();
    auto b = CipherParameters::create();
    // This key has 32 + 8 = 40 bytes, and the last 8 must make no difference to the ciphertext.
    a->setKey(std::string(32, 'k') + "ignored!");
    b->setKey(std::string(32, 'k'));
    Bytes ca, cb, back;
    ASSERT_TRUE(a->encrypt("value", ca));
    ASSERT_TRUE(b->encrypt("value", cb));
    EXPECT_EQ(ca, cb);
    back = "unchanged";
    // Decryption that fails returns false and leaves the output as it was, so callers must check
    // the result.
    EXPECT_FALSE(b->decrypt(ca.substr(1), back));
    EXPECT_EQ(back, "unchanged");
    // destroy also clears the caller's own variable, so it can't be used by mistake afterwards.
    CipherParameters::destroy(a);
    EXPECT_FALSE(a);
}
