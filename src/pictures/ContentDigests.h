#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <sstream>
#include <string>

// Digests of bytes held in memory, as lowercase hexadecimal text without
// separators. Nothing here throws.

// SHA-1 of each non-empty array, first then second: zero, one or two texts.
QStringList sha1HexDigests(const QByteArray& first, const QByteArray& second);
// SHA-1 of what the stream holds (str()); an empty text for an empty stream.
QString streamSha1Hex(std::stringstream& stream);
QString streamSha1Hex(std::ostringstream& stream);
// MD5 of a byte range: 32 lowercase hexadecimal digits. Texture identity
// over whole pixel buffers, so it runs on OpenSSL's optimised digest.
std::string md5Hex(const void* data, std::size_t size);
