/*
 * Reads GIF files into image sets of 8-bit indexed frames, and writes one image or a set of equal
 * frames as GIF89a. Loading walks the blocks in order: a graphic control extension sets delay and
 * transparency for the next image only. Each image descriptor becomes a full-screen frame; its LZW
 * data is gathered from the sub-blocks, decoded by DecodeLzw and placed by FrameWriter at the
 * frame's offset. Writing emits the header with a 256-entry table, then for each frame an optional
 * control extension, a descriptor, and pixels compressed by WritePixels and cut into sub-blocks by
 * BitPacker.
 */
#include "image/CFormatGIF.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "image/ImageData.h"
#include "image/ImageFormatManager.h"
#include "image/ImageSet.h"
#include "io/IIOStream.h"
#include "base/Log.h"

namespace Zubo::Graphic
{

namespace
{

FormatRegistration<CFormatGIF> registration;

using Reader = AbstractImageFileFormat::Reader;
using Writer = AbstractImageFileFormat::Writer;

// Codes are at most 12 bits wide, so the string table holds 4096 entries.
constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeSize = 12;

// Copies up to count bytes from the reader; the bytes that arrived.
std::size_t ReadBytes(Reader& in, std::uint8_t* out, std::size_t count)
{
    std::size_t done = 0;
    while (done < count)
    {
        // Pieces of at most 4096 bytes; a piece that comes back short marks the end of the data
        // and ends the loop.
        const std::size_t want = std::min<std::size_t>(count - done, 4096);
        const std::size_t got = in.Ensure(want);
        std::memcpy(out + done, in.Data(), got);
        in.Skip(got);
        done += got;
        if (got < want) break;
    }
    return done;
}

int Word(const std::uint8_t* p)
{
    // Little-endian 16-bit value: bytes 0x40 0x01 give 320.
    return p[0] | (p[1] << 8);
}

// Data sub-blocks: a length byte, that many bytes, until a zero length.
// Appends the bytes to out; false when the data ends before the terminator.
bool ReadSubBlocks(Reader& in, std::vector<std::uint8_t>& out)
{
    for (;;)
    {
        // A negative byte means the data has ended.
        const int length = in.Byte();
        if (length < 0) return false;
        if (length == 0) return true;
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(length));
        const std::size_t got = ReadBytes(in, out.data() + at, static_cast<std::size_t>(length));
        if (got < static_cast<std::size_t>(length))
        {
            // Keeps only the bytes that really arrived.
            out.resize(at + got);
            return false;
        }
    }
}

bool SkipSubBlocks(Reader& in)
{
    for (;;)
    {
        const int length = in.Byte();
        if (length < 0) return false;
        if (length == 0) return true;
        // A block the data cannot fully supply ends skipping with false.
        if (in.Ensure(static_cast<std::size_t>(length)) < static_cast<std::size_t>(length)) return false;
        in.Skip(static_cast<std::size_t>(length));
    }
}

// Reads a colour table of count entries (red, green, blue) into a 256-entry
// palette, the entries past the table black. False when the data ends early.
bool ReadColorTable(Reader& in, int count, Palette& palette)
{
    // Zero-initialised, so the entries of a short table read as black; callers pass 2 << (flags &
    // 7), at most 256.
    std::uint8_t table[256 * 3] = {};
    const bool whole =
        ReadBytes(in, table, static_cast<std::size_t>(count) * 3) == static_cast<std::size_t>(count) * 3;
    // The palette gets 256 entries whatever count is.
    palette.Create(256);
    for (int i = 0; i < count; ++i)
        palette.SetColor(i, table[3 * i], table[3 * i + 1], table[3 * i + 2]);
    return whole;
}

// Takes the decoded pixels of one frame row by row and puts the part of each
// row that lies on the screen into the image, in interlaced order when asked.
// Pixels equal to skip (a transparent index, or -1 for none) are not written.
class FrameWriter
{
public:
    FrameWriter(ImageData& image, int left, int top, int width, int height, bool interlaced, int skip)
        : image_(image), left_(left), top_(top), width_(width), height_(height), interlaced_(interlaced),
          skip_(skip), row_(static_cast<std::size_t>(width))
    {
        // Columns visibleFrom_ to visibleTo_ are the part of the frame that lies on the screen.
        // Example: a screen 100 wide with a frame at left 90 and width 20 gives 90 to 100, so 10
        // of the 20 pixels are copied, taken from the start of the row buffer.
        visibleFrom_ = std::clamp(left, 0, image.Width());
        visibleTo_ = std::clamp(left + width, 0, image.Width());
    }

    // rowsDone_ counts finished rows in whatever order they come, so this also holds for
    // interlaced frames.
    bool Full() const { return rowsDone_ >= height_; }
    // Whether the frame shows anywhere on the screen.
    bool Visible() const
    {
        return visibleFrom_ < visibleTo_ && top_ < image_.Height() && width_ > 0 && height_ > 0;
    }

    // Room left in the current row.
    int RowLeft() const { return width_ - x_; }
    std::uint8_t* Cursor() { return row_.data() + x_; }
    // The caller wrote count pixels at Cursor() (count <= RowLeft()).
    void Advance(int count)
    {
        x_ += count;
        // A full row goes to the image at once and the cursor starts the next row.
        if (x_ == width_) FlushRow();
    }

    // Puts the pixels of an unfinished row into the image, when the data ends
    // or breaks off inside it.
    void FlushPartialRow()
    {
        // Only the columns received so far are copied, up to left_ + x_ and clipped to the screen.
        if (!Full() && x_ > 0) CopyRow(std::min(visibleTo_, left_ + x_));
    }

private:
    void FlushRow()
    {
        CopyRow(visibleTo_);
        x_ = 0;
        ++rowsDone_;
        NextRow();
    }

    // Copies the row buffer's visible pixels up to column to (exclusive).
    void CopyRow(int to)
    {
        // Rows below the screen are dropped; rowIndex_ may also have run past height_ after the
        // last interlaced pass.
        const int y = top_ + rowIndex_;
        if (rowIndex_ < height_ && y < image_.Height() && visibleFrom_ < to)
        {
            const std::uint8_t* src = row_.data() + (visibleFrom_ - left_);
            std::uint8_t* dst = image_.RowAddress(y) + visibleFrom_;
            const int count = to - visibleFrom_;
            // With no transparent index the row is copied whole; otherwise pixels equal to skip_
            // leave what the canvas already holds there.
            if (skip_ < 0)
                std::memcpy(dst, src, static_cast<std::size_t>(count));
            else
                for (int i = 0; i < count; ++i)
                    if (src[i] != skip_) dst[i] = src[i];
        }
    }

    // Interlaced rows come in four passes: every 8th row from 0, every 8th
    // from 4, every 4th from 2, every 2nd from 1.
    void NextRow()
    {
        if (!interlaced_)
        {
            ++rowIndex_;
            return;
        }
        static constexpr int kStart[4] = {0, 4, 2, 1};
        static constexpr int kStep[4] = {8, 8, 4, 2};
        // Example for height 10: rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9. The
        // while loop moves on past passes whose start already lies outside the frame; after the
        // last pass rowIndex_ stays past the end.
        rowIndex_ += kStep[pass_];
        while (rowIndex_ >= height_ && pass_ < 3)
            rowIndex_ = kStart[++pass_];
    }

    ImageData& image_;
    int left_;
    int top_;
    int width_;
    int height_;
    bool interlaced_;
    int skip_;
    // Buffer for one frame row of width_ indices; x_ is the next free column in it.
    std::vector<std::uint8_t> row_;
    int visibleFrom_ = 0;
    int visibleTo_ = 0;
    int x_ = 0;
    int rowsDone_ = 0;
    int rowIndex_ = 0;
    int pass_ = 0;
};

enum class LzwResult
{
    Done,      // end code, or every pixel of the frame arrived
    Corrupt,   // a code the table cannot have made
    Truncated, // the data ended first
};

// The string table: each code is its prefix code plus one last byte.
struct LzwTable
{
    // Filled by DecodeLzw for the literal codes and for each new code as it is defined. length is
    // the string's byte count and first its first byte, kept so that a new entry need not walk the
    // chain.
    std::uint16_t prefix[kMaxCodes];
    std::uint16_t length[kMaxCodes];
    std::uint8_t suffix[kMaxCodes];
    std::uint8_t first[kMaxCodes];
};

// Writes the string of code, walking the prefix chain from its last byte back.
// Strings that fit the current row go there directly; longer ones are built on
// a stack and spread over the rows.
inline void PutString(const LzwTable& table, int code, FrameWriter& out)
{
    // Each new entry's prefix is an earlier code and adds one byte, so no string exceeds kMaxCodes
    // bytes, the size of the stack below.
    int length = table.length[code];
    if (length <= out.RowLeft())
    {
        std::uint8_t* p = out.Cursor();
        // The chain yields the bytes last to first, so they are stored from the end of the string
        // backwards.
        for (int i = length - 1; i >= 0; --i)
        {
            p[i] = table.suffix[code];
            code = table.prefix[code];
        }
        out.Advance(length);
        return;
    }
    std::uint8_t stack[kMaxCodes];
    for (int i = length - 1; i >= 0; --i)
    {
        stack[i] = table.suffix[code];
        code = table.prefix[code];
    }
    const std::uint8_t* p = stack;
    // Bytes past the frame's last row are dropped once the writer is full.
    while (length > 0 && !out.Full())
    {
        const int n = std::min(length, out.RowLeft());
        std::memcpy(out.Cursor(), p, static_cast<std::size_t>(n));
        out.Advance(n);
        p += n;
        length -= n;
    }
}

LzwResult DecodeLzw(const std::uint8_t* data, std::size_t size, int minCodeSize, FrameWriter& out)
{
    auto table = std::make_unique<LzwTable>();
    // Example: a minimum code size of 8 gives clear 256, end 257, first free code 258 and 9-bit
    // codes.
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    for (int i = 0; i < clear; ++i)
    {
        table->prefix[i] = 0;
        table->length[i] = 1;
        table->suffix[i] = static_cast<std::uint8_t>(i);
        table->first[i] = static_cast<std::uint8_t>(i);
    }
    int codeSize = minCodeSize + 1;
    int nextFree = clear + 2;
    int previous = -1;
    std::uint32_t bits = 0;
    int bitCount = 0;
    std::size_t at = 0;

    // Decoding stops as soon as every row of the frame has arrived, even if codes remain.
    while (!out.Full())
    {
        while (bitCount < codeSize)
        {
            if (at == size) return LzwResult::Truncated;
            // Codes are packed least significant bit first, so new bytes go above the bits still
            // waiting.
            bits |= std::uint32_t(data[at++]) << bitCount;
            bitCount += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clear)
        {
            codeSize = minCodeSize + 1;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return LzwResult::Done;
        if (previous < 0)
        {
            // After a clear only a literal can come.
            if (code > clear) return LzwResult::Corrupt;
            PutString(*table, code, out);
            previous = code;
            continue;
        }

        // A code equal to nextFree is the one this very step defines; any higher code, and any
        // unknown code once the table is full, cannot be valid.
        const bool known = code < nextFree;
        if (!known && (code > nextFree || nextFree >= kMaxCodes)) return LzwResult::Corrupt;
        if (nextFree < kMaxCodes)
        {
            // The new entry is the previous string plus the first byte of this
            // one; for the code being defined right now that byte is the
            // previous string's own first byte.
            table->prefix[nextFree] = static_cast<std::uint16_t>(previous);
            table->length[nextFree] = static_cast<std::uint16_t>(table->length[previous] + 1);
            // Example: previous "ab" and an unknown code give the new entry "aba", which is also
            // the string written.
            table->suffix[nextFree] = known ? table->first[code] : table->first[previous];
            table->first[nextFree] = table->first[previous];
            ++nextFree;
            // Codes widen when the next free code reaches the current limit; example: defining
            // entry 511 makes nextFree 512, and the next code is read with 10 bits. With 12 bits
            // and a full table no entry is added until a clear code comes.
            if (nextFree == (1 << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
        }
        PutString(*table, code, out);
        previous = code;
    }
    return LzwResult::Done;
}

// ---------------------------------------------------------------------------
// Writing

// Packs codes of varying width, least significant bit first, into data
// sub-blocks of up to 255 bytes.
class BitPacker
{
public:
    explicit BitPacker(Writer& out) : out_(out) {}
    void Put(int code, int width)
    {
        // bits_ never keeps more than 7 bits between calls, so a 12-bit code fits in the 32-bit
        // accumulator.
        bits_ |= std::uint32_t(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8)
        {
            Byte(static_cast<std::uint8_t>(bits_));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }
    // The last partial byte, the last block and the terminator.
    void Finish()
    {
        // The leftover bits are padded with zeros to a whole byte.
        if (bitCount_ > 0) Byte(static_cast<std::uint8_t>(bits_));
        bits_ = 0;
        bitCount_ = 0;
        FlushBlock();
        out_.Byte(0);
    }

private:
    void Byte(std::uint8_t b)
    {
        block_[used_++] = b;
        // Sub-blocks hold at most 255 bytes because the length byte in front of each one holds the
        // count.
        if (used_ == 255) FlushBlock();
    }
    void FlushBlock()
    {
        if (used_ == 0) return;
        out_.Byte(static_cast<std::uint8_t>(used_));
        out_.Bytes(block_, static_cast<std::size_t>(used_));
        used_ = 0;
    }

    Writer& out_;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
    std::uint8_t block_[255] = {};
    int used_ = 0;
};

// The minimum code size byte and the image's pixels, LZW compressed with a
// minimum code size of 8. The table starts over with a clear code when full.
void WritePixels(Writer& out, const ImageData& image)
{
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    constexpr int kHashSize = 8192; // a power of two, twice the table
    // keys holds (code << 8) | pixel for each table string made of a known code plus one pixel,
    // and codes the code given to it; -1 marks an empty slot.
    std::vector<std::int32_t> keys(kHashSize, -1);
    std::vector<std::uint16_t> codes(kHashSize);

    out.Byte(8);
    BitPacker packer(out);
    int codeSize = 9;
    int nextFree = kClear + 2;
    packer.Put(kClear, codeSize);

    // current is the code of the longest run of pixels so far found in the table, -1 before the
    // first pixel; rows run on into each other.
    int current = -1;
    for (int y = 0; y < image.Height(); ++y)
    {
        const std::uint8_t* row = image.RowAddress(y);
        for (int x = 0; x < image.Width(); ++x)
        {
            const int pixel = row[x];
            if (current < 0)
            {
                current = pixel;
                continue;
            }
            const std::int32_t key = (current << 8) | pixel;
            // Multiplying and keeping the top 13 bits spreads the keys over the 8192 slots; a
            // collision probes the following slots, wrapping round.
            std::uint32_t slot = (static_cast<std::uint32_t>(key) * 2654435761u) >> 19; // 13 bits
            while (keys[slot] >= 0 && keys[slot] != key)
                slot = (slot + 1) & (kHashSize - 1);
            if (keys[slot] == key)
            {
                // The run plus this pixel is already in the table, so the run grows.
                current = codes[slot];
                continue;
            }
            // Otherwise the run's code goes out, and run plus pixel becomes a new entry.
            packer.Put(current, codeSize);
            if (nextFree < kMaxCodes)
            {
                keys[slot] = key;
                // Example: assigning 511 leaves nextFree 512 and 9-bit codes; assigning 512 makes
                // it 513 and switches to 10 bits, just as the reader switches after adding its own
                // entry 511.
                codes[slot] = static_cast<std::uint16_t>(nextFree++);
                // The reader adds each entry one code later than we do, so the
                // width grows once the table holds one entry more than it covers.
                if (nextFree > (1 << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
            }
            else
            {
                // With the table full, the clear code goes out at the current width in place of a
                // new entry, and both sides restart from 9 bits and code 258.
                packer.Put(kClear, codeSize);
                std::fill(keys.begin(), keys.end(), -1);
                codeSize = 9;
                nextFree = kClear + 2;
            }
            current = pixel;
        }
    }
    // The last pending run goes out before the end code.
    if (current >= 0) packer.Put(current, codeSize);
    packer.Put(kEnd, codeSize);
    packer.Finish();
}

void WritePalette(Writer& out, const Palette& palette)
{
    std::uint8_t table[256 * 3] = {};
    const int count = std::min(palette.Count(), 256);
    // Entries past the palette's count stay black; the table is always 768 bytes, matching the 256
    // entries announced by the header or descriptor.
    if (count > 0) std::memcpy(table, palette.Entries(), static_cast<std::size_t>(count) * 3);
    out.Bytes(table, sizeof table);
}

// "GIF89a", the logical screen with a 256-entry global colour table.
void WriteHeader(Writer& out, const ImageData& image)
{
    out.Bytes("GIF89a", 6);
    out.Word(static_cast<std::uint16_t>(image.Width()));
    out.Word(static_cast<std::uint16_t>(image.Height()));
    // Packed flags: 0x80 global table present, 0x70 colour resolution, and 7 in the low bits for 2
    // << 7 = 256 entries. The two zeros are the background index and the aspect ratio.
    out.Byte(0xF7);
    out.Byte(0);
    out.Byte(0);
    WritePalette(out, image.GetPalette());
}

// Graphic control extension: flags hold the transparency bit (1) and the disposal method in bits 2
// to 4; delay is in hundredths of a second.
void WriteControlExtension(Writer& out, int flags, int delay, int transparentIndex)
{
    out.Byte(0x21);
    out.Byte(0xF9);
    out.Byte(4);
    out.Byte(static_cast<std::uint8_t>(flags));
    out.Word(static_cast<std::uint16_t>(delay));
    out.Byte(static_cast<std::uint8_t>(transparentIndex));
    out.Byte(0);
}

void WriteDescriptor(Writer& out, const ImageData& image, int flags)
{
    out.Byte(',');
    // The frame sits at 0,0 and covers the whole screen.
    out.Word(0);
    out.Word(0);
    out.Word(static_cast<std::uint16_t>(image.Width()));
    out.Word(static_cast<std::uint16_t>(image.Height()));
    out.Byte(static_cast<std::uint8_t>(flags));
}

const ImageData* FrameImage(const ImageFrame* frame)
{
    if (frame == nullptr || frame->layers.empty() || !frame->layers.front()) return nullptr;
    return frame->layers.front()->image.get();
}

// Every frame must match the first frame's image in size and format.
bool FramesMatch(const ImageSet* set, const char* label)
{
    const ImageData* first = set != nullptr ? set->FirstImage() : nullptr;
    // Only 8-bit indexed frames can be written.
    if (first == nullptr || first->IsEmpty() || first->Format() != PF_INDEX8)
    {
        LogError("CFormatGIF::SaveSet %s: the first frame has no 8-bit indexed image", label);
        return false;
    }
    for (std::size_t i = 0; i < set->frames.size(); ++i)
    {
        const ImageData* image = FrameImage(set->frames[i].get());
        if (image == nullptr || image->IsEmpty() || image->Format() != first->Format() ||
            image->Width() != first->Width() || image->Height() != first->Height())
        {
            LogError("CFormatGIF::SaveSet %s: frame %d differs in size or format from the first", label,
                     static_cast<int>(i));
            return false;
        }
    }
    return true;
}

} // namespace

// Decided by the name alone; the stream is not read.
bool CFormatGIF::IsStreamOfFormat(IO::IIOStream&, const char* name)
{
    return PathEndsWith(name, "GIF");
}

bool CFormatGIF::CanSave(const ImageData* image) const
{
    return image != nullptr && !image->IsEmpty() && image->Format() == PF_INDEX8 &&
           image->Width() <= 0xFFFF && image->Height() <= 0xFFFF;
}

bool CFormatGIF::CanSaveSet(const ImageSet* set) const
{
    // Only the first frame is judged here; FramesMatch checks the others when saving.
    return set != nullptr && CanSave(set->FirstImage());
}

std::unique_ptr<ImageSet> CFormatGIF::LoadSetFrom(IO::IIOStream& stream, const char* name)
{
    const char* label = name != nullptr ? name : "";
    const std::int64_t fileBytes = BytesLeft(stream);
    // Caps the pixel bytes of all frames together at the file size times kMaxPixelsPerByte, never
    // above kMaxLoadBytes; when the size is unknown (negative) the cap alone applies.
    const std::int64_t budget =
        fileBytes >= 0 ? std::min(kMaxLoadBytes, fileBytes * kMaxPixelsPerByte) : kMaxLoadBytes;
    Reader in(stream);
    std::uint8_t header[13];
    // Only 'G' and 'I' are checked; the version is not looked at. Bytes 6 to 9 hold the screen
    // sides and byte 10 the packed flags.
    if (ReadBytes(in, header, sizeof header) < sizeof header || header[0] != 'G' || header[1] != 'I')
    {
        LogError("CFormatGIF::Load %s: not a GIF file", label);
        return nullptr;
    }
    const int screenWidth = Word(header + 6);
    const int screenHeight = Word(header + 8);
    const int screenFlags = header[10];
    if (!ImageData::FitsLimit(screenWidth, screenHeight, PF_INDEX8))
    {
        LogError("CFormatGIF::Load %s: logical screen %d x %d not supported", label, screenWidth,
                 screenHeight);
        return nullptr;
    }
    Palette global;
    if (screenFlags & 0x80)
        ReadColorTable(in, 2 << (screenFlags & 7), global);
    else
    {
        // Without a global table the palette is a grey ramp that maps index i to grey level i.
        global.Create(256);
        for (int i = 0; i < 256; ++i)
            global.SetColor(i, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                            static_cast<std::uint8_t>(i));
    }

    auto set = std::make_unique<ImageSet>();
    std::int64_t bytesUsed = 0;
    bool haveControl = false;
    int delay = 0;
    int transparent = -1;
    std::vector<std::uint8_t> data;

    for (bool reading = true; reading;)
    {
        const int block = in.Byte();
        switch (block)
        {
        case '!':
        {
            const int label8 = in.Byte();
            if (label8 == 0xF9)
            {
                // Control extension data: byte 0 holds the flags with bit 0 for transparency,
                // bytes 1 and 2 the delay, and byte 3 the transparent index.
                data.clear();
                reading = ReadSubBlocks(in, data);
                if (data.size() >= 4)
                {
                    haveControl = true;
                    delay = Word(&data[1]);
                    transparent = (data[0] & 1) ? data[3] : -1;
                }
            }
            else
                reading = label8 >= 0 && SkipSubBlocks(in);
            break;
        }
        case ',':
        {
            std::uint8_t d[9];
            if (ReadBytes(in, d, sizeof d) < sizeof d)
            {
                LogError("GIF File Corrupt\n");
                reading = false;
                break;
            }
            const int left = Word(d);
            const int top = Word(d + 2);
            const int width = Word(d + 4);
            const int height = Word(d + 6);
            const int flags = d[8];

            auto image = std::make_unique<ImageData>();
            // Each frame is a whole logical screen, so every frame costs width x height bytes
            // against the budget, whatever its own size.
            const std::int64_t frameBytes = std::int64_t(screenWidth) * screenHeight;
            if (static_cast<int>(set->frames.size()) >= kMaxFrames || bytesUsed + frameBytes > budget)
            {
                LogWarning("CFormatGIF::Load %s: frames past %d (%lld bytes of at most %lld) are dropped", label,
                           static_cast<int>(set->frames.size()), static_cast<long long>(bytesUsed),
                           static_cast<long long>(budget));
                reading = false;
                break;
            }
            if (!image->CreateData(screenWidth, screenHeight, PF_INDEX8))
            {
                reading = false;
                break;
            }
            bytesUsed += frameBytes;
            int fill = 0;
            if (haveControl)
            {
                // With a control extension the canvas starts as the transparent index, or as 255
                // when there is none; the image is marked transparent only in the first case.
                fill = transparent >= 0 ? transparent : 255;
                image->SetTransparentColor(transparent >= 0 ? static_cast<std::uint32_t>(transparent)
                                                            : 0xFFFFFFFFu,
                                           transparent >= 0);
                std::memset(image->Data(), fill, static_cast<std::size_t>(image->Pitch()) * image->Height());
            }
            const bool local = (flags & 0x80) != 0;
            bool whole = true;
            if (local)
                whole = ReadColorTable(in, 2 << (flags & 7), image->GetPalette());
            else
                image->GetPalette() = global;

            // The image is moved into the set here, so target reaches it through the frame.
            ImageFrame* frame = set->AddFrame(std::move(image));
            // Example: a delay of 5 gives displayTime 50.
            frame->displayTime = haveControl ? delay * 10 : 0;
            ImageData& target = *frame->layers.front()->image;
            const int skip = haveControl ? transparent : -1;
            // The reset keeps one control extension from applying to later images.
            haveControl = false;
            transparent = -1;
            delay = 0;

            // A cut-off local colour table is treated like a missing code size byte and ends
            // reading.
            const int minCodeSize = whole ? in.Byte() : -1;
            if (minCodeSize < 0)
            {
                LogError("GIF File Corrupt\n");
                reading = false;
                break;
            }
            data.clear();
            // The data sub-blocks are read even when the code size is invalid, so reading can go
            // on with the next block.
            const bool ended = ReadSubBlocks(in, data);
            if (minCodeSize < 2 || minCodeSize > 8)
                LogError("GIF File Corrupt\n");
            else
            {
                FrameWriter writer(target, left, top, width, height, (flags & 0x40) != 0, skip);
                if (writer.Visible())
                {
                    const LzwResult result = DecodeLzw(data.data(), data.size(), minCodeSize, writer);
                    writer.FlushPartialRow();
                    // Data that runs out before the frame is full is reported only when the
                    // sub-blocks themselves were cut off; a properly ended short stream leaves the
                    // rest of the canvas as filled.
                    if (result == LzwResult::Corrupt || (result == LzwResult::Truncated && !ended))
                        LogError("GIF File Corrupt\n");
                }
            }
            // A cut-off sub-block sequence ends reading, but the frame added so far stays in the
            // set.
            reading = ended;
            break;
        }
        case ';':
        // -1 is the end of the data, handled like the trailer.
        case -1:
            reading = false;
            break;
        default:
            LogWarning("CFormatGIF::Load %s: unknown block 0x%02X, reading stops", label, block);
            reading = false;
            break;
        }
    }
    if (set->frames.empty())
    {
        LogError("CFormatGIF::Load %s: no image in the file", label);
        return nullptr;
    }
    return set;
}

bool CFormatGIF::SaveTo(IO::IIOStream& stream, const ImageData* image, const ImageData*)
{
    if (!CanSave(image)) return false;
    Writer out(stream);
    WriteHeader(out, *image);
    // Flags 5 set the transparency bit with disposal method 1; the low byte of the transparent
    // colour is the index.
    if (image->HasTransparentColor())
        WriteControlExtension(out, 5, 0, static_cast<int>(image->TransparentColor() & 0xFF));
    // Flags 0: no local table and not interlaced, so the frame uses the global table that
    // WriteHeader wrote.
    WriteDescriptor(out, *image, 0);
    WritePixels(out, *image);
    out.Byte(';');
    return out.Ok();
}

bool CFormatGIF::SaveSet(const char* path, const ImageSet* set)
{
    // The frames are checked before the base implementation is handed the set.
    if (!FramesMatch(set, path != nullptr ? path : "")) return false;
    return AbstractImageFileFormat::SaveSet(path, set);
}

bool CFormatGIF::SaveSetTo(IO::IIOStream& stream, const ImageSet* set, const char* name)
{
    if (!CanSaveSet(set) || !FramesMatch(set, name != nullptr ? name : "")) return false;
    Writer out(stream);
    // The header's global table comes from the first frame; each frame below also carries its own.
    WriteHeader(out, *set->FirstImage());
    for (const auto& frame : set->frames)
    {
        const ImageData& image = *FrameImage(frame.get());
        const bool transparent = image.HasTransparentColor();
        // displayTime divided by 10 back to hundredths, clamped to the 16-bit field; example: 50
        // gives 5.
        const int delay = std::clamp(frame->displayTime / 10, 0, 0xFFFF);
        // Flags 8 set disposal method 2, and 9 adds the transparency bit.
        WriteControlExtension(out, transparent ? 9 : 8, delay,
                              transparent ? static_cast<int>(image.TransparentColor() & 0xFF) : 0);
        // 0x87: a local table of 2 << 7 = 256 entries, which is written next.
        WriteDescriptor(out, image, 0x87);
        WritePalette(out, image.GetPalette());
        WritePixels(out, image);
        // A failed write stops at once, and the remaining frames are not written.
        if (!out.Ok()) return false;
    }
    out.Byte(';');
    return out.Ok();
}

} // namespace Zubo::Graphic
