#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct opj_image;

namespace krv {

// Decodes one JPEG 2000 stream held in memory (a JP2 file or a raw
// codestream) with OpenJPEG and hands out the samples of its first image.
// One thread at a time; each decode starts from a clean state.
class Jpeg2000Decoder {
public:
    enum StreamFormat { Unrecognised = 0, Codestream = 1, Jp2File = 2, JptStream = 3 };
    enum ColourModel { OtherColour = 0, Grey = 1, Rgb = 2, Sycc = 3, Eycc = 4, Cmyk = 5 };

    Jpeg2000Decoder();
    ~Jpeg2000Decoder();
    Jpeg2000Decoder(const Jpeg2000Decoder&) = delete;
    Jpeg2000Decoder& operator=(const Jpeg2000Decoder&) = delete;

    // True when a usable image was decoded; otherwise errorText tells why.
    bool decode(const char* data, std::size_t length);
    int detectFormat(const char* data, std::size_t length) const;
    // Lower-cased extension of sourceName, empty when it has none.
    std::string fileExtension() const;

    bool hasImage() const { return image != nullptr; }
    unsigned componentCount() const;
    int width() const;
    int height() const;
    int precision() const;
    bool isSigned() const;
    const std::int32_t* componentData(int index) const;
    // Bytes per sample that copyTo writes for this image: 1, 2 or 4, or 0
    // when it writes nothing (see copyTo).
    int sampleBytes() const;
    // One component: its samples cut to 1, 2 or 4 bytes by precision. Three
    // unsigned components of up to 8 bits: one byte per pixel, their
    // truncated mean. Any other layout writes nothing. The buffer holds
    // width * height samples.
    void copyTo(void* buffer) const;

    std::string sourceName;
    // Samples (width x height x components) the header may announce before
    // anything is decoded; 0 for no limit. Keeps a forged header from
    // sizing a huge allocation.
    std::uint64_t maxSamples = 0;
    int colourModel = OtherColour;
    int streamFormat = Unrecognised;
    std::string errorText;
    std::string warningText;
    std::string infoText;

private:
    void release();

    opj_image* image = nullptr;
};

std::unique_ptr<Jpeg2000Decoder> createJpeg2000Decoder();

// Adds a message as one line: a line feed before it when the text does not
// end with one, none at the end.
void appendLine(std::string& text, const char* message);

}  // namespace krv
