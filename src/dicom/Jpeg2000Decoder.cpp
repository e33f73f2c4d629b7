/*
 * Decodes a JPEG 2000 image held in memory through OpenJPEG and hands out its samples. decode
 * picks the codec from the leading bytes or the source name, feeds the library through callbacks
 * on a memory cursor, and keeps the decoded image until the next decode, release or destruction.
 * The accessors and copyTo work on that image and give zero, null or nothing without one. Library
 * messages collect in the decoder's text fields, which each decode clears first.
 */
#include "dicom/Jpeg2000Decoder.h"

#include <algorithm>
#include <cstring>

#include <openjpeg.h>

namespace krv {

namespace {

// A read cursor over the caller's bytes, which it does not own; they must stay valid while decode
// runs. The callbacks keep `position` from passing `length`.
struct MemorySource {
    const unsigned char* data;
    OPJ_UINT64 length;
    OPJ_UINT64 position;
};

OPJ_SIZE_T readSource(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* s = static_cast<MemorySource*>(user);
    // OpenJPEG takes a size of -1 as the end of the stream; returning 0 would not say so.
    if (s->position >= s->length)
        return static_cast<OPJ_SIZE_T>(-1);
    // Near the end the read is shortened: with 10 bytes left, a request for 100 copies 10.
    const OPJ_UINT64 n = std::min<OPJ_UINT64>(count, s->length - s->position);
    std::memcpy(buffer, s->data + s->position, static_cast<std::size_t>(n));
    s->position += n;
    return static_cast<OPJ_SIZE_T>(n);
}

OPJ_OFF_T skipSource(OPJ_OFF_T count, void* user)
{
    auto* s = static_cast<MemorySource*>(user);
    // Skipping exactly to the end is allowed, and the next read then reports the end.
    if (count < 0 || s->position + static_cast<OPJ_UINT64>(count) > s->length)
        return -1;
    s->position += static_cast<OPJ_UINT64>(count);
    return count;
}

OPJ_BOOL seekSource(OPJ_OFF_T offset, void* user)
{
    auto* s = static_cast<MemorySource*>(user);
    // Unlike a skip, a seek to exactly the end is refused.
    if (offset < 0 || static_cast<OPJ_UINT64>(offset) >= s->length)
        return OPJ_FALSE;
    s->position = static_cast<OPJ_UINT64>(offset);
    return OPJ_TRUE;
}

// Registered along with the source, so it runs when the stream is destroyed.
void freeSource(void* user)
{
    delete static_cast<MemorySource*>(user);
}

void onError(const char* message, void* client)
{
    appendLine(static_cast<Jpeg2000Decoder*>(client)->errorText, message);
}

void onWarning(const char* message, void* client)
{
    appendLine(static_cast<Jpeg2000Decoder*>(client)->warningText, message);
}

void onInfo(const char* message, void* client)
{
    appendLine(static_cast<Jpeg2000Decoder*>(client)->infoText, message);
}

// Stream before codec, both before the decode returns.
struct Session {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    // Runs on every way out of decode once the session exists. The null tests cover returns taken
    // before the codec or stream was created.
    ~Session()
    {
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

}  // namespace

void appendLine(std::string& text, const char* message)
{
    // The separator goes in before a new message and one trailing newline is taken off after it,
    // so messages stand on lines of their own without an empty line at the end. A null message
    // counts as an empty one.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += message ? message : "";
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
}

Jpeg2000Decoder::Jpeg2000Decoder() = default;

Jpeg2000Decoder::~Jpeg2000Decoder()
{
    release();
}

std::unique_ptr<Jpeg2000Decoder> createJpeg2000Decoder()
{
    return std::make_unique<Jpeg2000Decoder>();
}

void Jpeg2000Decoder::release()
{
    if (image)
        opj_image_destroy(image);
    // Cleared so that a second release, from the next decode or the destructor, does not free the
    // image twice.
    image = nullptr;
}

std::string Jpeg2000Decoder::fileExtension() const
{
    const std::size_t dot = sourceName.rfind('.');
    const std::size_t separator = sourceName.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: in dir.v1/scan the dot is at 3 and the
    // separator at 6, so there is no extension.
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot))
        return std::string();
    std::string ext = sourceName.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

int Jpeg2000Decoder::detectFormat(const char* data, std::size_t length) const
{
    static const unsigned char jp2Box[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    static const unsigned char jp2Magic[4] = {0x0D, 0x0A, 0x87, 0x0A};
    static const unsigned char j2kMagic[4] = {0xFF, 0x4F, 0xFF, 0x51};
    // Content is tested before the name, so a misleading extension does not matter when the
    // leading bytes are recognised. The lengths are checked first to keep memcmp inside the
    // buffer.
    if (data && length > 12 && std::memcmp(data, jp2Box, 12) == 0)
        return Jp2File;
    if (data && length >= 5) {
        if (std::memcmp(data, jp2Magic, 4) == 0)
            return Jp2File;
        if (std::memcmp(data, j2kMagic, 4) == 0)
            return Codestream;
    }
    // Reached with null, short or unrecognised data; the name alone then decides.
    const std::string ext = fileExtension();
    if (ext == "jp2")
        return Jp2File;
    if (ext == "jpt")
        return JptStream;
    if (ext == "j2k" || ext == "j2c" || ext == "jpc")
        return Codestream;
    return Unrecognised;
}

bool Jpeg2000Decoder::decode(const char* data, std::size_t length)
{
    // The earlier image goes even if this call fails, so pointers obtained from componentData end
    // here.
    release();
    errorText.clear();
    warningText.clear();
    infoText.clear();

    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    streamFormat = detectFormat(data, length);
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    switch (streamFormat) {
    case Codestream: format = OPJ_CODEC_J2K; break;
    case Jp2File: format = OPJ_CODEC_JP2; break;
    case JptStream: format = OPJ_CODEC_JPT; break;
    default: appendLine(errorText, "cannot detect file format"); return false;
    }

    Session session;
    session.codec = opj_create_decompress(format);
    if (!session.codec) {
        appendLine(errorText, "failed to setup decoder");
        return false;
    }
    // Installed before the setup so that messages from it are caught too; `this` comes back to the
    // callbacks as their client pointer.
    opj_set_error_handler(session.codec, onError, this);
    opj_set_warning_handler(session.codec, onWarning, this);
    opj_set_info_handler(session.codec, onInfo, this);
    if (!opj_setup_decoder(session.codec, &parameters)) {
        appendLine(errorText, "failed to setup decoder");
        return false;
    }

    session.stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE);
    if (!session.stream) {
        appendLine(errorText, "failed to setup decoder");
        return false;
    }
    // The stream takes over the cursor on the next line and frees it through freeSource, so no
    // return below has to delete it.
    auto* source = new MemorySource{reinterpret_cast<const unsigned char*>(data), length, 0};
    opj_stream_set_user_data(session.stream, source, freeSource);
    opj_stream_set_user_data_length(session.stream, length);
    opj_stream_set_read_function(session.stream, readSource);
    opj_stream_set_skip_function(session.stream, skipSource);
    opj_stream_set_seek_function(session.stream, seekSource);

    opj_image_t* header = nullptr;
    if (!opj_read_header(session.stream, session.codec, &header)) {
        if (header)
            opj_image_destroy(header);
        appendLine(errorText, "failed to read header");
        return false;
    }
    // From here the member owns the image, which is why later failures call release instead of
    // destroying `header`.
    image = header;
    // Checked between header and decode, so an oversized image is turned away before its samples
    // are decoded. 512 by 512 with 3 components announces 786432 samples; a `maxSamples` of 0
    // switches the limit off.
    const std::uint64_t announced = std::uint64_t(image->x1 - image->x0) * (image->y1 - image->y0) * image->numcomps;
    if (maxSamples && announced > maxSamples) {
        appendLine(errorText, "image larger than expected");
        release();
        return false;
    }
    if (!opj_decode(session.codec, session.stream, image) || !opj_end_decompress(session.codec, session.stream)) {
        appendLine(errorText, "failed to decode image");
        release();
        return false;
    }
    if (image->numcomps == 0 || !image->comps) {
        appendLine(errorText, "image has no components");
        release();
        return false;
    }
    // All components must match the first in sampling, size, depth and sign. This lets width,
    // height, precision and isSigned answer from component 0 and lets copyTo use one index for all
    // planes; an image with subsampled colour is rejected.
    const opj_image_comp_t& c0 = image->comps[0];
    for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
        const opj_image_comp_t& c = image->comps[i];
        if (c.dx != c0.dx || c.dy != c0.dy || c.w != c0.w || c.h != c0.h || c.prec != c0.prec || c.sgnd != c0.sgnd ||
            !c.data) {
            appendLine(errorText, "image components have incompatible properties");
            release();
            return false;
        }
    }
    switch (image->color_space) {
    case OPJ_CLRSPC_SRGB: colourModel = Rgb; break;
    case OPJ_CLRSPC_GRAY: colourModel = Grey; break;
    case OPJ_CLRSPC_SYCC: colourModel = Sycc; break;
    case OPJ_CLRSPC_EYCC: colourModel = Eycc; break;
    case OPJ_CLRSPC_CMYK: colourModel = Cmyk; break;
    default: colourModel = OtherColour; break;
    }
    // Three components count as RGB unless the file names one of the two YCC spaces, even if it
    // says grey or nothing known.
    if (image->numcomps == 3 && colourModel != Sycc && colourModel != Eycc)
        colourModel = Rgb;
    return true;
}

unsigned Jpeg2000Decoder::componentCount() const
{
    return image ? image->numcomps : 0u;
}

int Jpeg2000Decoder::width() const
{
    return image && image->numcomps ? static_cast<int>(image->comps[0].w) : 0;
}

int Jpeg2000Decoder::height() const
{
    return image && image->numcomps ? static_cast<int>(image->comps[0].h) : 0;
}

int Jpeg2000Decoder::precision() const
{
    return image && image->numcomps ? static_cast<int>(image->comps[0].prec) : 0;
}

bool Jpeg2000Decoder::isSigned() const
{
    return image && image->numcomps && image->comps[0].sgnd;
}

// The samples still belong to the decoder, and the pointer ends with the next decode or release.
const std::int32_t* Jpeg2000Decoder::componentData(int index) const
{
    if (!image || index < 0 || static_cast<OPJ_UINT32>(index) >= image->numcomps)
        return nullptr;
    return image->comps[index].data;
}

int Jpeg2000Decoder::sampleBytes() const
{
    if (!image)
        return 0;
    const int p = precision();
    // A single component takes the smallest fitting size: 8 bits need 1 byte, 12 bits 2 and 24
    // bits 4.
    if (image->numcomps == 1)
        return p <= 8 ? 1 : p <= 16 ? 2 : p <= 32 ? 4 : 0;
    // One byte, not three, because copyTo reduces the colours to a single grey value. Other
    // layouts give 0, and copyTo then writes nothing.
    if (image->numcomps == 3 && p <= 8 && !isSigned())
        return 1;
    return 0;
}

void Jpeg2000Decoder::copyTo(void* buffer) const
{
    if (!image || !buffer)
        return;
    // The buffer must hold this many pixels times sampleBytes; its size cannot be checked here.
    const std::size_t n = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height());
    const int bytes = sampleBytes();
    if (image->numcomps == 1) {
        const OPJ_INT32* s = image->comps[0].data;
        if (bytes == 1) {
            auto* d = static_cast<std::uint8_t*>(buffer);
            // The cast keeps the low bits, so a signed -1 is stored as 255 here and as 65535 in
            // the 16-bit branch; the reader has to know the sign from isSigned.
            for (std::size_t i = 0; i < n; ++i)
                d[i] = static_cast<std::uint8_t>(s[i]);
        } else if (bytes == 2) {
            auto* d = static_cast<std::uint16_t*>(buffer);
            for (std::size_t i = 0; i < n; ++i)
                d[i] = static_cast<std::uint16_t>(s[i]);
        } else if (bytes == 4) {
            auto* d = static_cast<std::uint32_t*>(buffer);
            for (std::size_t i = 0; i < n; ++i)
                d[i] = static_cast<std::uint32_t>(s[i]);
        }
        return;
    }
    // With more than one component, a size of 1 means exactly three, so the planes 0 to 2 exist.
    if (bytes == 1) {
        const OPJ_INT32* r = image->comps[0].data;
        const OPJ_INT32* g = image->comps[1].data;
        const OPJ_INT32* b = image->comps[2].data;
        auto* d = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < n; ++i) {
            // A plain average without colour weights, with the fraction cut off: 10, 20 and 31
            // give 20.33 and store 20.
            const double mean = (static_cast<std::uint8_t>(r[i]) + static_cast<std::uint8_t>(g[i]) +
                                 static_cast<std::uint8_t>(b[i])) / 3.0;
            d[i] = static_cast<std::uint8_t>(mean);
        }
    }
}

}  // namespace krv
