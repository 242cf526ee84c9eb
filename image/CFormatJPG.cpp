#include "image/CFormatJPG.h"

// The JPEG library's header needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <utility>

#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"
#include "base/Log.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatJPG> registration;

constexpr std::size_t kInputBufferSize = 16 * 1024;
// Files whose scans do not all cover every component (progressive ones, and
// sequential ones with a scan per component) keep every coefficient of the
// picture until the last scan: 2 bytes for each of 64 per block. That is at
// most twice the decoded picture's 3 bytes per pixel (three components at
// full resolution); the library may use that and a little more for its
// tables, row buffers and the blocks' padding to whole units.
constexpr std::int64_t kLibraryMemorySlack = 16 * 1024 * 1024;
// Progressive files may hold any number of scans; real ones have a handful,
// in which each block of a component appears a few times. Each scan costs
// time for every block it covers, even when a few bytes of data skip them
// all, so both the scans and the blocks they cover together are bounded.
constexpr int kMaxScans = 500;
constexpr std::int64_t kMaxScansPerBlock = 64;

// Everything one load shares with the library's callbacks. Plain data only:
// errors leave the library through longjmp, which must never skip a
// destructor, so nothing between the recovery points and the library's calls
// owns anything. The caller destroys the decompressor.
struct JpegLoad
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    std::jmp_buf recovery;
    IO::IIOStream* stream;
    const char* label;
    bool started;   // the source delivered data at least once
    bool dataEnded; // a decoder needed entropy data that is not there
    int rows;       // rows delivered into the image
    std::int64_t pictureBlocks; // of all components; 0 until the header is checked
    int scansSeen;              // scans whose blocks are counted in blocksScanned
    std::int64_t blocksScanned;
    JOCTET buffer[kInputBufferSize];
};

JpegLoad& LoadOf(j_common_ptr info)
{
    return *static_cast<JpegLoad*>(info->client_data);
}

void OutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    LogError("CFormatJPG::Load %s: %s", LoadOf(info).label, text);
}

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    std::longjmp(LoadOf(info).recovery, 1);
}

// Warnings: the first is logged. A decoder that needed more entropy data than
// there is (it ran into a marker, or the end-of-image marker the source puts
// at the end of the file) is remembered, so that decoding stops instead of
// making up the remaining rows.
void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0) return;
    if (info->err->msg_code == JWRN_HIT_MARKER) LoadOf(info).dataEnded = true;
    if (info->err->num_warnings++ == 0) (*info->err->output_message)(info);
}

// Blocks of the component, as the library decodes them.
std::int64_t BlocksOf(const jpeg_component_info& component)
{
    return std::int64_t(component.width_in_blocks) * component.height_in_blocks;
}

// Called by the library as it goes through the file: counts the scans and
// the blocks each new one covers, and stops the load once either is more
// than a real file needs.
void ProgressMonitor(j_common_ptr common)
{
    if (!common->is_decompressor) return;
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    JpegLoad& load = LoadOf(common);
    if (info->input_scan_number > kMaxScans)
    {
        LogError("CFormatJPG::Load %s: more than %d scans", load.label, kMaxScans);
        std::longjmp(load.recovery, 1);
    }
    if (load.pictureBlocks == 0 || info->input_scan_number == load.scansSeen) return;
    load.scansSeen = info->input_scan_number;
    for (int i = 0; i < info->comps_in_scan; ++i)
        load.blocksScanned += BlocksOf(*info->cur_comp_info[i]);
    if (load.blocksScanned > load.pictureBlocks * kMaxScansPerBlock)
    {
        LogError("CFormatJPG::Load %s: %d scans go over the picture's %lld blocks more than %lld times", load.label,
                 info->input_scan_number, static_cast<long long>(load.pictureBlocks),
                 static_cast<long long>(kMaxScansPerBlock));
        std::longjmp(load.recovery, 1);
    }
}

void InitSource(j_decompress_ptr) {}

void TermSource(j_decompress_ptr) {}

// Refills the buffer from the stream. At the end of the data an end-of-image
// marker stands in, as the library expects; an empty stream is an error.
boolean FillInput(j_decompress_ptr info)
{
    JpegLoad& load = LoadOf(reinterpret_cast<j_common_ptr>(info));
    std::uint32_t got = load.stream->Read(load.buffer, kInputBufferSize);
    if (got == 0)
    {
        if (!load.started) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        load.buffer[0] = 0xFF;
        load.buffer[1] = JPEG_EOI;
        got = 2;
    }
    load.started = true;
    load.source.next_input_byte = load.buffer;
    load.source.bytes_in_buffer = got;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    JpegLoad& load = LoadOf(reinterpret_cast<j_common_ptr>(info));
    if (count <= 0) return;
    while (static_cast<std::size_t>(count) > load.source.bytes_in_buffer)
    {
        count -= static_cast<long>(load.source.bytes_in_buffer);
        FillInput(info);
    }
    load.source.next_input_byte += count;
    load.source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Reads the header and chooses the output: blue, green, red bytes for grey
// and colour pictures alike. False when the library fails or the picture has
// neither one nor three components.
bool ReadHeader(JpegLoad& load)
{
    if (setjmp(load.recovery)) return false;
    jpeg_create_decompress(&load.info);
    load.info.progress = &load.progress;
    load.info.src = &load.source;
    jpeg_read_header(&load.info, TRUE);
    if (load.info.num_components != 1 && load.info.num_components != 3)
    {
        LogError("CFormatJPG::Load %s: pictures with %d components (CMYK, YCCK) are not supported",
                 load.label, load.info.num_components);
        return false;
    }
#ifdef JCS_EXTENSIONS
    load.info.out_color_space = JCS_EXT_BGR;
#else
    load.info.out_color_space = JCS_RGB;
#endif
    jpeg_calc_output_dimensions(&load.info);
    return load.info.output_components == 3;
}

// Checks, before anything of the picture's size is allocated, that the file
// can hold the picture it claims and that decoding it needs no more than a
// picture of that size should. Every block of a component costs at least
// one bit of entropy data (sequential files code a DC and an end-of-block
// for each; progressive ones code each DC in a scan of its own), so the data
// must hold a bit for each block of the largest component. Sets the bounds
// on the library's memory and on the scans' work. False (logged) when the
// file fails either check.
bool CheckCosts(JpegLoad& load, std::int64_t bytesLeft)
{
    jpeg_decompress_struct& info = load.info;
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    std::int64_t largest = 0;
    std::int64_t blocks = 0;
    std::int64_t coefficientBytes = 0;
    for (int i = 0; i < info.num_components; ++i)
    {
        const jpeg_component_info& c = info.comp_info[i];
        largest = std::max(largest, BlocksOf(c));
        blocks += BlocksOf(c);
        const std::int64_t across = (std::int64_t(c.width_in_blocks) + c.h_samp_factor - 1) / c.h_samp_factor;
        const std::int64_t down = (std::int64_t(c.height_in_blocks) + c.v_samp_factor - 1) / c.v_samp_factor;
        coefficientBytes +=
            across * c.h_samp_factor * down * c.v_samp_factor * DCTSIZE2 * static_cast<std::int64_t>(sizeof(JCOEF));
    }
    if (bytesLeft >= 0)
    {
        const std::int64_t available = bytesLeft + static_cast<std::int64_t>(load.source.bytes_in_buffer);
        if (available < largest / 8)
        {
            LogError("CFormatJPG::Load %s: %lld bytes of data cannot hold a %d x %d picture", load.label,
                     static_cast<long long>(available), width, height);
            return false;
        }
    }
    const std::int64_t memory = 2 * std::int64_t(width) * height * 3 + kLibraryMemorySlack;
    const bool wholePicture = info.progressive_mode || info.comps_in_scan < info.num_components;
    if (wholePicture && coefficientBytes > memory)
    {
        LogError("CFormatJPG::Load %s: %lld bytes of coefficients for a %d x %d picture", load.label,
                 static_cast<long long>(coefficientBytes), width, height);
        return false;
    }
    info.mem->max_memory_to_use = static_cast<long>(memory);
    load.pictureBlocks = blocks;
    return true;
}

// Decodes the rows into the image, made for the output size. When the data
// runs out, the row being read then and all after it stay black. False when
// the library fails.
bool ReadRows(JpegLoad& load, ImageData& image)
{
    if (setjmp(load.recovery)) return false;
    jpeg_start_decompress(&load.info);
    if (load.info.output_components != 3 || static_cast<int>(load.info.output_width) != image.Width() ||
        static_cast<int>(load.info.output_height) != image.Height())
        return false;
    while (load.info.output_scanline < load.info.output_height && !load.dataEnded)
    {
        JSAMPROW row = image.RowAddress(static_cast<int>(load.info.output_scanline));
        if (jpeg_read_scanlines(&load.info, &row, 1) != 1) break;
        if (load.dataEnded)
        {
            std::memset(row, 0, static_cast<std::size_t>(image.RowSize()));
            break;
        }
#ifndef JCS_EXTENSIONS
        for (int x = 0; x < image.Width(); ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
#endif
        ++load.rows;
    }
    if (load.info.output_scanline < load.info.output_height)
        jpeg_abort_decompress(&load.info);
    else
        jpeg_finish_decompress(&load.info);
    return true;
}

} // namespace

bool CFormatJPG::IsStreamOfFormat(IO::IIOStream&, const char* name)
{
    // A bare "jpg" is not a file name with that extension.
    return name != nullptr && std::strlen(name) > 3 &&
           (PathEndsWith(name, "JPG") || PathEndsWith(name, "JPEG"));
}

bool CFormatJPG::CanSave(const ImageData* image) const
{
    return image != nullptr && image->Format() == PF_R8G8B8;
}

bool CFormatJPG::Save(const char*, const ImageData* image, const ImageData*)
{
    (void)CanSave(image);
    return false;
}

bool CFormatJPG::SaveTo(IO::IIOStream&, const ImageData*, const ImageData*)
{
    return false;
}

std::unique_ptr<ImageSet> CFormatJPG::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    // The load's state is large (the input buffer) and lives on the heap.
    auto load = std::make_unique<JpegLoad>(); // zero-filled
    load->stream = &stream;
    load->label = name != nullptr ? name : "";
    load->info.err = jpeg_std_error(&load->error);
    load->info.client_data = load.get(); // kept by jpeg_create_decompress
    load->error.error_exit = ErrorExit;
    load->error.output_message = OutputMessage;
    load->error.emit_message = EmitMessage;
    load->progress.progress_monitor = ProgressMonitor;
    load->source.init_source = InitSource;
    load->source.fill_input_buffer = FillInput;
    load->source.skip_input_data = SkipInput;
    load->source.resync_to_restart = jpeg_resync_to_restart;
    load->source.term_source = TermSource;
    // The decompressor is destroyed whichever way the load ends.
    struct Destroy
    {
        JpegLoad& load;
        ~Destroy() { jpeg_destroy_decompress(&load.info); }
    } destroy{*load};

    if (!ReadHeader(*load) || !CheckCosts(*load, BytesLeft(stream))) return nullptr;
    const int width = static_cast<int>(load->info.output_width);
    const int height = static_cast<int>(load->info.output_height);
    auto image = std::make_unique<ImageData>();
    if (!ImageData::FitsLimit(width, height, PF_R8G8B8) || !image->CreateData(width, height, PF_R8G8B8))
    {
        LogError("CFormatJPG::Load %s: size %d x %d not supported", load->label, width, height);
        return nullptr;
    }
    if (!ReadRows(*load, *image)) return nullptr;
    if (load->rows < height)
    {
        if (load->rows == 0)
        {
            LogError("CFormatJPG::Load %s: the data ends before the first row", load->label);
            return nullptr;
        }
        LogWarning("CFormatJPG::Load %s: the data ends early; rows from %d on are left black", load->label,
                   load->rows);
    }
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(std::move(image));
    return set;
}

} // namespace Zubo::Graphic
