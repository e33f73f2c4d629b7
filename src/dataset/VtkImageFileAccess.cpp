/*
 * Reads image files into a Dataset and writes them from one through VTK readers and writers, with
 * failures told as false plus an error text. A read first has the file checked by libpng, libtiff
 * or the XML check, depending on the reader, then compares the size the header announces with the
 * file size and the physical memory, and only then loads the voxels. PNG and TIFF files are
 * therefore decoded twice in a full read. A write builds a vtkImageData, turns it over where TIFF
 * needs that, and goes through AtomicFileWrite. Scoped objects attach the error and progress
 * observers and remove them when each call ends.
 */
#include "dataset/VtkImageFileAccess.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <sstream>
#include <new>
#include <vector>

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkDataSetAttributes.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkType.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLDataParser.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLReader.h>

#include "core/AtomicFileWrite.h"
#include "core/Progress.h"
#include "dataset/Dataset.h"
#include "dataset/DecodedSizeLimits.h"
#include "dataset/VtkCaughtErrors.h"
#include "dataset/VtkXmlHeaderCheck.h"

namespace vorl::detail {

namespace {

// Gives 0 both for an empty file and for one that stat cannot reach; callers cannot tell the two
// apart.
std::uint64_t fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// ---- PNG -------------------------------------------------------------------

struct PngState {
    std::string error;
};

// libpng requires that an error handler does not return. While decodePng runs, the jump lands at
// its setjmp, which makes it return false; the message travels separately through the PngState
// given to png_create_read_struct.
void pngError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    if (state != nullptr && state->error.empty())
        state->error = message != nullptr ? message : "unknown libpng error";
    png_longjmp(png, 1);
}

// Does nothing on purpose: without a handler libpng prints its warnings, and a file that earns
// only warnings still passes.
void pngWarning(png_structp, png_const_charp) {}

// Every row of every pass once; row is sized here, outside the jump's reach
// of any local with a destructor.
bool decodePng(png_structp png, png_infop info, std::FILE* file, std::uint64_t bytes, std::vector<png_byte>* row,
               PngState& state)
{
    // Each libpng call below may come back to this point with a nonzero value. Nothing set since
    // then is read on that path, so no local has to survive the jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const std::uint64_t rowBytes = png_get_rowbytes(png, info);
    // Tested before the row buffer is sized and before any pixel is decoded. For 100 by 50 pixels
    // of 8-bit RGB the claim is 300 * 50 = 15000 bytes.
    if (!decodedSizeIsPlausible(bytes, rowBytes * height)) {
        state.error = "the header claims more image data than the file can hold";
        return false;
    }
    // Gives 7 for an interlaced file and 1 for any other, and libpng wants all rows asked for in
    // each pass. It has to come before png_read_update_info, which settles the row size that the
    // resize relies on.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row->resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row->data(), nullptr);
    // Reads on to the end chunk, so a file cut off after its last row fails too.
    png_read_end(png, nullptr);
    return true;
}

bool checkPng(const std::string& path, std::string& reason)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        reason = "cannot open " + path;
        return false;
    }
    PngState state;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers both failures: info is also null when png could not be created, and
    // png_destroy_read_struct accepts a pointer to a null png.
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "out of memory";
        return false;
    }
    std::vector<png_byte> row;
    bool ok = false;
    // The resize in decodePng may throw. Catching it here lets control reach the destroy call
    // below, so the libpng structs are released on this path as well.
    try {
        ok = decodePng(png, info, file.get(), fileSize(path), &row, state);
    } catch (const std::bad_alloc&) {
        state.error = "out of memory";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok)
        reason = "damaged PNG file " + path + ": " + state.error;
    return ok;
}

// ---- TIFF ------------------------------------------------------------------

int tiffError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* text = static_cast<std::string*>(user);
    if (text != nullptr && text->empty()) {
        // vsnprintf cuts longer messages to 511 characters and still terminates them.
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        *text = std::string(module != nullptr ? module : "libtiff") + ": " + buffer;
    }
    // A nonzero result tells libtiff that the message has been dealt with, so it does not go on to
    // the global handler, which would print it.
    return 1;
}

int tiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Every strip or tile of every directory decodes to the size the image
// needs; a reader that trusts the directory would run past its buffers
// where they do not.
bool decodeTiff(TIFF* tif, std::uint64_t bytes, std::string& error)
{
    std::vector<unsigned char> buffer;
    do {
        std::uint32_t width = 0, length = 0;
        // Besides refusing an empty image, this keeps length at 1 or more, which the strip
        // arithmetic below needs: rowsPerStrip is derived from it and used as a divisor.
        if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length) != 1 ||
            width == 0 || length == 0) {
            error = "no image size";
            return false;
        }
        const bool tiled = TIFFIsTiled(tif) != 0;
        const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
        const std::uint64_t pieceBytes = tiled ? TIFFTileSize64(tif) : TIFFStripSize64(tif);
        // pieceBytes is the decoded size of one full strip or tile, and 0 when libtiff cannot
        // compute it. Ten strips of 8192 bytes claim 81920 bytes, which are weighed against the
        // file size before the buffer is allocated.
        if (pieces == 0 || pieceBytes == 0 || !decodedSizeIsPlausible(bytes, pieceBytes * pieces)) {
            error = "the directory claims more image data than the file can hold";
            return false;
        }
        std::uint32_t rowsPerStrip = length;
        if (!tiled) {
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
            std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
            TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
            TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
            // A file without the tag gets the default of 2^32 - 1 rows, meaning one strip for the
            // whole image. After this line rowsPerStrip lies between 1 and length.
            if (rowsPerStrip == 0 || rowsPerStrip > length)
                rowsPerStrip = length;
            // Rounds up: 100 rows at 16 per strip need (100 + 15) / 16 = 7 strips. Three samples
            // in separate planes then need 21 strips, interleaved samples 7. The sum is taken in
            // 64 bits because two 32-bit values may exceed 32.
            const std::uint64_t perPlane = (std::uint64_t(length) + rowsPerStrip - 1) / rowsPerStrip;
            if (pieces != perPlane * (planar == PLANARCONFIG_SEPARATE ? samples : 1)) {
                error = "the strips do not match the image";
                return false;
            }
        }
        // Sized anew for each directory, as pages may differ in strip or tile size, and then
        // reused for all pieces of that page. pieceBytes is also the limit handed to the read
        // calls, so they cannot write past the buffer.
        buffer.resize(static_cast<std::size_t>(pieceBytes));
        for (std::uint32_t i = 0; i < pieces; ++i) {
            const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, buffer.data(), static_cast<tmsize_t>(pieceBytes))
                                       : TIFFReadEncodedStrip(tif, i, buffer.data(), static_cast<tmsize_t>(pieceBytes));
            if (got < 0) {
                // tiffError writes into this same string, so libtiff's more exact message stands
                // where there is one.
                if (error.empty())
                    error = "a strip or tile cannot be decoded";
                return false;
            }
            if (!tiled) {
                // A strip delivers its rows in full (the last of a plane may hold fewer).
                const std::uint64_t stripsPerPlane = (std::uint64_t(length) + rowsPerStrip - 1) / rowsPerStrip;
                // The remainder gives the strip's place within its plane. With 7 strips of 16 rows
                // for a length of 100, strip 13 is 13 % 7 = 6 and starts at row 96, which leaves
                // min(16, 4) = 4 rows. The start stays below length, so the unsigned subtraction
                // cannot wrap.
                const std::uint32_t first = static_cast<std::uint32_t>((i % stripsPerPlane) * rowsPerStrip);
                const std::uint32_t rows = std::min(rowsPerStrip, length - first);
                // Compared with the size of exactly these rows rather than of a full strip, or a
                // short last strip would be refused.
                if (static_cast<std::uint64_t>(got) < static_cast<std::uint64_t>(TIFFVStripSize64(tif, rows))) {
                    error = "a strip holds less data than its rows need";
                    return false;
                }
            }
        }
    } while (TIFFReadDirectory(tif) == 1);
    // TIFFReadDirectory ends the loop both after the last page and on a directory it cannot read;
    // the text left by tiffError tells the two apart. An error reported along the way without a
    // failed call also counts against the file.
    return error.empty();
}

bool checkTiff(const std::string& path, std::string& reason)
{
    std::string error;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        reason = "out of memory";
        return false;
    }
    // Registered before opening, so that errors from the opening itself are caught. The string
    // must outlive the TIFF handle, which reports into it until TIFFClose.
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffError, &error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffWarning, nullptr);
    TIFF* tif = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    bool ok = false;
    if (tif != nullptr) {
        try {
            ok = decodeTiff(tif, fileSize(path), error);
        } catch (const std::bad_alloc&) {
            error = "out of memory";
        }
        TIFFClose(tif);
    } else if (error.empty()) {
        // Used only when the opening failed without a message from libtiff.
        error = "not a TIFF file";
    }
    if (!ok)
        reason = "damaged TIFF file " + path + ": " + error;
    return ok;
}

// The header the reader's information describes, and the bytes of its
// image; false when it describes none or more than 64 bits hold.
bool announcedHeader(vtkAlgorithm* reader, ImageFileHeader& header, std::uint64_t& bytes)
{
    // Reads what UpdateInformation left in the pipeline, so that call must come first. A spacing
    // or origin the reader did not announce leaves the caller's value in the header.
    vtkInformation* info = reader->GetOutputInformation(0);
    if (info == nullptr || !info->Has(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()))
        return false;
    info->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), header.extent);
    if (info->Has(vtkDataObject::SPACING()))
        info->Get(vtkDataObject::SPACING(), header.spacing);
    if (info->Has(vtkDataObject::ORIGIN()))
        info->Get(vtkDataObject::ORIGIN(), header.origin);
    // Stands when the reader gives no field information: one unsigned byte per voxel.
    header.scalarType = VTK_UNSIGNED_CHAR;
    header.components = 1;
    if (vtkInformation* field = vtkDataObject::GetActiveFieldInformation(
            info, vtkDataObject::FIELD_ASSOCIATION_POINTS, vtkDataSetAttributes::SCALARS)) {
        if (field->Has(vtkDataObject::FIELD_ARRAY_TYPE()))
            header.scalarType = field->Get(vtkDataObject::FIELD_ARRAY_TYPE());
        if (field->Has(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS()))
            header.components = field->Get(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS());
    }
    const int typeSize = vtkDataArray::GetDataTypeSize(header.scalarType);
    // Starts as the bytes of one voxel and is multiplied by each axis below. A type without a
    // known size counts as 1 byte here; readImageFileHeader tests the type itself afterwards.
    bytes = static_cast<std::uint64_t>(typeSize > 0 ? typeSize : 1) *
            static_cast<std::uint64_t>(std::max(header.components, 1));
    for (int axis = 0; axis < 3; ++axis) {
        // Extent bounds are inclusive, so 0 to 255 makes 256 voxels; 64 bits keep the difference
        // of two extreme int bounds from overflowing. An image of 256 by 256 by 100 voxels with
        // one 2-byte component comes to 13107200 bytes. An axis without voxels is refused like an
        // overflow.
        const std::int64_t n = std::int64_t(header.extent[2 * axis + 1]) - header.extent[2 * axis] + 1;
        if (n <= 0 || __builtin_mul_overflow(bytes, static_cast<std::uint64_t>(n), &bytes))
            return false;
    }
    return true;
}

// One number of an XML attribute as the file wrote it, read in the C locale
// (the program's own may use a decimal comma): a plain decimal number, or
// "inf" / "nan"; NaN for anything else.
double writtenNumber(const std::string& token)
{
    std::string word;
    for (char c : token)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The sign is removed only for comparing the word; strtod_l gets it with the sign.
    const std::string magnitude = !word.empty() && (word[0] == '+' || word[0] == '-') ? word.substr(1) : word;
    // Keeps out forms that strtod would accept beyond plain decimals, such as hexadecimal 0x10.
    // What slips through the character set, such as 1-2, fails the test at the end that the whole
    // word was consumed.
    const bool plain = !word.empty() && word.find_first_not_of("0123456789+-.e") == std::string::npos;
    if (!plain && magnitude != "inf" && magnitude != "infinity" && magnitude != "nan")
        return std::numeric_limits<double>::quiet_NaN();
    // Created on the first call and kept for the rest of the program, so it is not freed.
    static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double value = ::strtod_l(word.c_str(), &end, c);
    return end == word.c_str() + word.size() ? value : std::numeric_limits<double>::quiet_NaN();
}

// VTK's XML image reader takes its default (spacing 1, origin 0) for an
// attribute it cannot read as three numbers: a file that gave a value gets
// that value back here, NaN where it gave none that is a number.
void takeXmlGeometryAsWritten(vtkAlgorithm* reader, ImageFileHeader& header)
{
    auto* xml = vtkXMLImageDataReader::SafeDownCast(reader);
    vtkXMLDataParser* parser = xml != nullptr ? xml->GetXMLParser() : nullptr;
    vtkXMLDataElement* root = parser != nullptr ? parser->GetRootElement() : nullptr;
    vtkXMLDataElement* image = root != nullptr ? root->FindNestedElementWithName("ImageData") : nullptr;
    // Also the way out for readers of other formats, where the cast gives null and the header
    // stays as it is.
    if (image == nullptr)
        return;
    const auto take = [image](const char* name, double* values) {
        const char* text = image->GetAttribute(name);
        if (text == nullptr)
            return;  // not given: VTK's default stands
        std::istringstream words{std::string(text)};
        std::string token;
        // Each number stands alone: "0.5 0.5" gives 0.5, 0.5 and NaN, and words after the third
        // are ignored.
        for (int i = 0; i < 3; ++i)
            values[i] = words >> token ? writtenNumber(token) : std::numeric_limits<double>::quiet_NaN();
    };
    take("Spacing", header.spacing);
    take("Origin", header.origin);
}

// VTK's TIFF reader turns a single-page file over (its first row becomes the
// top, the highest y), while the TIFF writer stores y = 0 as the first row:
// a slice written and read back came out upside down. Written with the
// highest y first, the file reads back as it was and shows upright
// elsewhere; volumes of several pages are read as stored and stay so.
void turnSingleSliceForTiff(vtkImageData* image)
{
    int dims[3];
    image->GetDimensions(dims);
    // Volumes stay as they are, and a single row has nothing to swap with.
    if (dims[2] != 1 || dims[1] < 2)
        return;
    auto* rows = static_cast<unsigned char*>(image->GetScalarPointer());
    const std::size_t rowBytes = static_cast<std::size_t>(dims[0]) * image->GetScalarSize() *
                                 static_cast<std::size_t>(image->GetNumberOfScalarComponents());
    std::vector<unsigned char> swap(rowBytes);
    // Swaps rows in place from both ends towards the middle: of 5 rows, 0 changes with 4 and 1
    // with 3, while row 2 stays. This relies on the rows lying one after another without gaps.
    for (int y = 0, other = dims[1] - 1; y < other; ++y, --other) {
        std::memcpy(swap.data(), rows + rowBytes * y, rowBytes);
        std::memcpy(rows + rowBytes * y, rows + rowBytes * other, rowBytes);
        std::memcpy(rows + rowBytes * other, swap.data(), rowBytes);
    }
}

}  // namespace

// The path is used for the checks and the messages but is not handed to the reader, so the caller
// must have set the same file name on the reader beforehand.
bool readImageFileHeader(vtkAlgorithm* reader, const std::string& path, ImageFileHeader& header, std::string& error)
{
    error.clear();
    if (reader == nullptr) {
        error = "no reader";
        return false;
    }
    struct stat st {};
    // Only a regular file goes on; a directory or a pipe is refused before any library opens it.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot open " + (path.empty() ? std::string("a file without name") : path);
        return false;
    }
    if (!checkFileBeforeVtk(reader, path, error))
        return false;
    try {
        VtkCaughtErrors caught(reader);
        // The file may have changed under the same name since the last read.
        reader->Modified();
        reader->UpdateInformation();
        if (!caught.fine(error))
            return false;
        std::uint64_t bytes = 0;
        // The operands depend on their order: announcedHeader fills bytes, which the two limits
        // then compare with the file size and the physical memory. All three failures share one
        // message.
        if (!announcedHeader(reader, header, bytes) || !decodedSizeIsPlausible(fileSize(path), bytes) ||
            bytes > physicalMemoryBytes()) {
            error = "the header of " + path + " claims more image data than the file can hold";
            return false;
        }
        // Decided from the header alone, so an unsupported type fails before its voxels are
        // loaded.
        if (!Dataset::holdsVtkScalarType(header.scalarType)) {
            error = "the voxel type of " + path + " is not supported";
            return false;
        }
        // Has to follow announcedHeader, whose spacing and origin from the pipeline it overwrites.
        takeXmlGeometryAsWritten(reader, header);
        return true;
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the header of " + path;
    } catch (...) {
        error = "unexpected failure reading " + path;
    }
    return false;
}

namespace {

// Passes the reader's progress on and aborts it once cancelled; the reader
// is left without the observer and not aborted for its next use.
class ReaderProgress {
public:
    ReaderProgress(vtkAlgorithm* reader, Progress* progress) : m_reader(reader), m_progress(progress)
    {
        if (!m_progress)
            return;
        // The callback captures nothing and finds this object through the client data pointer. The
        // object must therefore stay at its address while the observer is attached, which is why
        // it cannot be copied.
        m_command->SetClientData(this);
        m_command->SetCallback([](vtkObject*, unsigned long, void* self, void* callData) {
            auto* me = static_cast<ReaderProgress*>(self);
            // For a progress event VTK passes the fraction done as a pointer to double.
            if (callData)
                me->m_progress->report(*static_cast<const double*>(callData));
            // This only raises a flag that the reader looks at while it works. Update() then
            // returns in the ordinary way, and stopped() tells the caller that the end was a
            // cancellation.
            if (me->m_progress->canceled())
                me->m_reader->AbortExecuteOn();
        });
        m_tag = m_reader->AddObserver(vtkCommand::ProgressEvent, m_command);
    }
    ~ReaderProgress()
    {
        if (!m_progress)
            return;
        m_reader->RemoveObserver(m_tag);
        m_reader->AbortExecuteOff();
    }
    ReaderProgress(const ReaderProgress&) = delete;
    ReaderProgress& operator=(const ReaderProgress&) = delete;

    bool stopped(std::string& error) const
    {
        if (!m_progress || !m_progress->canceled())
            return false;
        error = "cancelled";
        return true;
    }

private:
    vtkAlgorithm* m_reader;
    Progress* m_progress;
    vtkNew<vtkCallbackCommand> m_command;
    unsigned long m_tag = 0;
};

}  // namespace

bool readImageFile(vtkAlgorithm* reader, const std::string& path, Dataset* dataset, int t, std::string& error,
                   Progress* progress)
{
    error.clear();
    if (reader == nullptr || dataset == nullptr) {
        error = "no reader or no dataset";
        return false;
    }
    try {
        const ReaderProgress watched(reader, progress);
        // A cancellation that is already there ends the call before the file check, which may
        // decode the whole file.
        if (watched.stopped(error))
            return false;
        ImageFileHeader header;
        // Called for its checks; the header values are not used further here, since the dataset
        // takes its data from the image.
        if (!readImageFileHeader(reader, path, header, error))
            return false;
        // The catcher inside readImageFileHeader ended with that call, so the voxel read needs its
        // own, with the reader's present error code as its starting point.
        VtkCaughtErrors caught(reader);
        // Starts the read with the abort flag down, whatever was left in it before.
        reader->AbortExecuteOff();
        reader->Update();
        // An aborted read may leave a partial image or an error of its own.
        if (watched.stopped(error))
            return false;
        if (!caught.fine(error))
            return false;
        vtkImageData* image = vtkImageData::SafeDownCast(reader->GetOutputDataObject(0));
        vtkDataArray* scalars = image != nullptr && image->GetPointData() != nullptr ? image->GetPointData()->GetScalars() : nullptr;
        // A non-null scalars implies a non-null image, so the later operands may use image. The
        // array must hold one tuple for each point; a shorter or longer one is refused.
        if (scalars == nullptr || image->GetNumberOfPoints() <= 0 || scalars->GetNumberOfTuples() != image->GetNumberOfPoints()) {
            error = "no image data in " + path;
            return false;
        }
        dataset->fromImageData(image, t);
        if (!dataset->hasData()) {
            error = "the voxel type of " + path + " is not supported";
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the image in " + path;
    } catch (...) {
        error = "unexpected failure reading " + path;
    }
    return false;
}

bool writeImageFile(vtkAlgorithm* writer, const std::string& path, Dataset* dataset, int t, bool withGeometry,
                    const std::function<void(const std::string& name)>& writeTo, std::string& error)
{
    error.clear();
    if (writer == nullptr || dataset == nullptr || path.empty()) {
        error = "no writer, no dataset or no file name";
        return false;
    }
    try {
        // Take adopts the reference that toImageData returns instead of adding one, so the image
        // is released on each way out, exceptions included.
        vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::Take(dataset->toImageData(t, withGeometry));
        if (!image) {
            error = "no image to write: no data, or a voxel type without a VTK type";
            return false;
        }
        // Asked before any output is started, so a type the format cannot hold fails without
        // writing a file.
        if (!vtkWriterAcceptsScalarType(writer, image->GetScalarType())) {
            error = std::string("the file format cannot store voxels of type ") + image->GetScalarTypeAsString();
            return false;
        }
        if (writer->IsA("vtkTIFFWriter"))
            turnSingleSliceForTiff(image);
        VtkCaughtErrors caught(writer);
        writer->SetInputDataObject(0, image);
        // writeTo has to set the name it is given on the writer and start the write; that name is
        // chosen by AtomicFileWrite and need not be the path. As writeTo returns nothing, the
        // outcome is judged by the errors caught, and that result goes back to writeFile.
        const bool ok = AtomicFileWrite::writeFile(path, [&](const std::string& name) {
            writeTo(name);
            return caught.fine(error);
        });
        // Lets go of the image, whose voxels would otherwise stay in memory for as long as the
        // writer keeps it as input.
        writer->SetInputDataObject(0, nullptr);
        // A text from the catcher goes first; this one covers failures of the file handling
        // itself.
        if (!ok && error.empty())
            error = "cannot write " + path;
        return ok;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to write " + path;
    } catch (...) {
        error = "unexpected failure writing " + path;
    }
    return false;
}

// IsA compares class names along the inheritance chain, so derived writers match too. A writer not
// listed passes with any type, and its own errors during the write then decide.
bool vtkWriterAcceptsScalarType(vtkAlgorithm* writer, int scalarType)
{
    if (writer == nullptr)
        return false;
    if (writer->IsA("vtkJPEGWriter"))
        return scalarType == VTK_UNSIGNED_CHAR;
    if (writer->IsA("vtkPNGWriter"))
        return scalarType == VTK_UNSIGNED_CHAR || scalarType == VTK_UNSIGNED_SHORT;
    // VTK treats plain char and signed char as separate types, so both are named.
    if (writer->IsA("vtkTIFFWriter"))
        return scalarType == VTK_UNSIGNED_CHAR || scalarType == VTK_SIGNED_CHAR || scalarType == VTK_CHAR ||
               scalarType == VTK_UNSIGNED_SHORT || scalarType == VTK_SHORT || scalarType == VTK_FLOAT;
    return true;
}

// True means only that nothing was found against the file. Readers of other formats pass without
// the file being opened, so the size limits in readImageFileHeader are the first to apply to them.
bool checkFileBeforeVtk(vtkAlgorithm* reader, const std::string& path, std::string& reason)
{
    if (reader == nullptr)
        return true;
    if (reader->IsA("vtkPNGReader"))
        return checkPng(path, reason);
    if (reader->IsA("vtkTIFFReader"))
        return checkTiff(path, reason);
    // VTK's XML reader allocates pieces, arrays and the block tables of
    // compressed arrays as the file says, before it reads them.
    if (reader->IsA("vtkXMLImageDataReader"))
        return checkVtkXmlFile(path, reason);
    return true;
}

}  // namespace vorl::detail
