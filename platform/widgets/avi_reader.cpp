/*
 * Turns an uncompressed AVI held in memory into an Animation whose frames are row-major vectors of
 * opaque 0xAARRGGBB pixels. Parser walks the RIFF chunk tree: parse takes the first header list
 * and the first movie list, readHeaders finds the first video stream and its frame time through
 * readStream, readBitmapInfo and readPalette, and readFrames decodes that stream's chunks. Every
 * check goes through fail, which raises platform::Error naming the file, so no partial Animation
 * is returned. readAviFile reads a file, capping its size, and hands the bytes to parseAvi.
 */
#include "platform/widgets/avi_reader.h"

#include <array>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform::avi {
namespace {

// Limits that keep a hostile file from making us allocate without end. The shipped files are
// well under a megabyte.
constexpr std::int64_t kMaxFileBytes = 32 << 20;
// Together with kMaxDecodedPixels (16,777,216 pixels over all frames), a 4096x4096 file can hold
// only one frame.
constexpr std::int64_t kMaxSide = 4096;
constexpr std::int64_t kMaxDecodedPixels = 1 << 24;
// At most one frame per minute.
constexpr std::int64_t kMaxMicrosecondsPerFrame = 60'000'000;
constexpr int kMaxListDepth = 4;
constexpr int kMaxStreams = 100;  // stream numbers are two digits in the chunk ids

// Reads four bytes starting at s[at]; the caller must have checked they exist. For example, bytes
// 10 00 00 00 give 16.
std::uint32_t le32(std::string_view s, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i]));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t le16(std::string_view s, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

// The same bits read as signed, so FF FF FF FF gives -1; the height's sign depends on this.
std::int32_t les32(std::string_view s, size_t at) {
    return static_cast<std::int32_t>(le32(s, at));
}

// Views into the caller's bytes, valid only while those bytes live.
struct Chunk {
    std::string_view id;
    std::string_view body;
};

// Video format of the one stream we play.
struct VideoFormat {
    int stream = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive; bottomUp tells the row order
    bool bottomUp = true;
    int bitCount = 0;
    std::array<std::uint32_t, 256> palette{};
    std::int64_t microsecondsPerFrame = 0;

    // Rows are padded to a multiple of four bytes. For example, width 10 at 24 bits gives (240 +
    // 31) / 32 * 4 = 32 bytes, and at 8 bits it gives 12.
    size_t stride() const { return static_cast<size_t>((width * bitCount + 31) / 32 * 4); }
    size_t frameBytes() const { return stride() * static_cast<size_t>(height); }
};

class Parser {
  public:
    explicit Parser(std::string_view name) : name_(name) {}

    Animation parse(std::string_view bytes) {
        // The length test comes first, so the compares and the size - 8 below cannot run past the
        // bytes or wrap.
        if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "AVI ")
            fail("it is not an AVI file");
        const std::uint32_t riffSize = le32(bytes, 4);
        // The RIFF size counts from after its own field, so it must at least cover "AVI ". Any
        // bytes past it are ignored.
        if (riffSize < 4 || riffSize > bytes.size() - 8)
            fail("the file is truncated");

        std::optional<std::string_view> headers;
        std::optional<std::string_view> movie;
        for (const Chunk& c : chunks(bytes.substr(12, riffSize - 4))) {
            if (c.id != "LIST" || c.body.size() < 4)
                continue;
            // Only the first list of each type is used; its four-byte type is stripped off.
            if (c.body.substr(0, 4) == "hdrl" && !headers)
                headers = c.body.substr(4);
            if (c.body.substr(0, 4) == "movi" && !movie)
                movie = c.body.substr(4);
        }
        if (!headers)
            fail("the file has no header list");
        if (!movie)
            fail("the file has no frames");

        // The headers are read before the frames because the stream number and the frame size
        // steer readFrames.
        const VideoFormat format = readHeaders(*headers);
        Animation result;
        // These casts fit, since readBitmapInfo keeps both sides within 1..4096.
        result.width = static_cast<int>(format.width);
        result.height = static_cast<int>(format.height);
        result.microsecondsPerFrame = format.microsecondsPerFrame;
        readFrames(*movie, format, result.frames);
        if (result.frames.empty())
            fail("the file has no frames");
        return result;
    }

  private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw Error("Cannot load the animation " + name_ + ": " + reason + ".");
    }

    // The chunks of a container body, in order; a chunk running past its container is damage.
    std::vector<Chunk> chunks(std::string_view body) const {
        std::vector<Chunk> out;
        size_t pos = 0;
        while (pos < body.size()) {
            if (body.size() - pos < 8)
                fail("the file is damaged (a chunk header is cut off)");
            // The size is compared with what remains rather than added to pos, so a huge size
            // cannot wrap. For example, in a 20-byte body at pos 0, a size of 13 exceeds 12 and
            // fails.
            const std::uint32_t size = le32(body, pos + 4);
            if (size > body.size() - pos - 8)
                fail("the file is damaged (a chunk runs past its end)");
            out.push_back({body.substr(pos, 4), body.substr(pos + 8, size)});
            // Chunks are padded to an even length; a pad missing at the very end is tolerated.
            pos += 8 + size;
            // For example, a size of 5 moves pos 13 bytes on, then one more to 14.
            if (size % 2 != 0 && pos < body.size())
                ++pos;
        }
        return out;
    }

    VideoFormat readHeaders(std::string_view hdrl) const {
        std::optional<std::uint32_t> mainMicroseconds;
        std::optional<VideoFormat> video;
        // Every stream list is counted, video or not, so the chosen stream's number is its
        // position among all streams, which is what the movie chunk ids use.
        int streamIndex = 0;
        for (const Chunk& c : chunks(hdrl)) {
            if (c.id == "avih" && !mainMicroseconds) {
                if (c.body.size() < 56)
                    fail("the main header is too short");
                // Only the frame-time field is taken from the main header.
                mainMicroseconds = le32(c.body, 0);
            } else if (c.id == "LIST" && c.body.size() >= 4 && c.body.substr(0, 4) == "strl") {
                if (!video)
                    video = readStream(c.body.substr(4), streamIndex);
                ++streamIndex;
            }
        }
        if (!mainMicroseconds)
            fail("the file has no main header");
        if (!video)
            fail("the file has no video stream");
        // A nonzero main-header value overrides the stream's scale and rate; a zero one keeps the
        // stream's value.
        if (*mainMicroseconds != 0)
            video->microsecondsPerFrame = *mainMicroseconds;
        if (video->microsecondsPerFrame <= 0 ||
            video->microsecondsPerFrame > kMaxMicrosecondsPerFrame)
            fail("the frame rate is missing or out of range");
        return *video;
    }

    // A stream list; returns nothing for a stream that is not video.
    std::optional<VideoFormat> readStream(std::string_view strl, int index) const {
        std::optional<std::string_view> header;
        std::optional<std::string_view> format;
        for (const Chunk& c : chunks(strl)) {
            if (c.id == "strh" && !header)
                header = c.body;
            if (c.id == "strf" && !format)
                format = c.body;
        }
        if (!header || header->size() < 48)
            fail("a stream header is missing or too short");
        // Streams that are not video return here, before the stream-count and format checks.
        if (header->substr(0, 4) != "vids")
            return std::nullopt;
        if (index >= kMaxStreams)
            fail("the file has too many streams");
        if (!format)
            fail("the video format is missing");

        VideoFormat v;
        v.stream = index;
        const std::uint32_t scale = le32(*header, 20);
        const std::uint32_t rate = le32(*header, 24);
        if (scale != 0 && rate != 0)
            v.microsecondsPerFrame = static_cast<std::int64_t>(scale) * 1'000'000 / rate;
        readBitmapInfo(*format, v);
        return v;
    }

    void readBitmapInfo(std::string_view f, VideoFormat& v) const {
        if (f.size() < 40)
            fail("the video format is too short");
        const std::uint32_t headerSize = le32(f, 0);
        // headerSize also marks where the palette starts.
        if (headerSize < 40 || headerSize > f.size())
            fail("the video format is damaged");
        v.width = les32(f, 4);
        const std::int64_t height = les32(f, 8);
        // A positive height means rows are stored bottom-up; -64, for example, gives height 64
        // stored top-down.
        v.bottomUp = height > 0;
        v.height = height < 0 ? -height : height;
        v.bitCount = le16(f, 14);
        const std::uint32_t compression = le32(f, 16);
        // The width is read signed, so a negative width fails here.
        if (v.width < 1 || v.width > kMaxSide || v.height < 1 || v.height > kMaxSide)
            fail("the frame size is out of range");
        if (compression != 0)
            fail("compressed frames are not supported");
        if (v.bitCount != 8 && v.bitCount != 24)
            fail("only 8-bit and 24-bit frames are supported");
        if (v.bitCount == 8)
            readPalette(f, headerSize, v);
    }

    void readPalette(std::string_view f, std::uint32_t headerSize, VideoFormat& v) const {
        const std::uint32_t used = le32(f, 32);
        // A used count of zero means the full 256 colours.
        const std::uint32_t colours = used == 0 ? 256 : used;
        if (colours > 256)
            fail("the palette is too large");
        // readBitmapInfo ensured headerSize <= f.size(), so this subtraction cannot wrap.
        if (f.size() - headerSize < colours * 4)
            fail("the palette is cut off");
        v.palette.fill(0xFF000000u);  // indices past the palette show black
        for (std::uint32_t i = 0; i < colours; ++i) {
            const size_t at = headerSize + i * 4;
            const auto c = [&](size_t k) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(f[at + k]));
            };
            // Entries are stored blue, green, red, then a skipped byte. For example, 10 20 30 00
            // gives 0xFF302010.
            v.palette[i] = 0xFF000000u | c(2) << 16 | c(1) << 8 | c(0);
        }
    }

    void readFrames(std::string_view movi, const VideoFormat& v,
                    std::vector<std::vector<std::uint32_t>>& frames, int depth = 0) const {
        // Bounds the recursion through nested "rec " lists.
        if (depth > kMaxListDepth)
            fail("the file is damaged (lists nested too deeply)");
        // For example, stream 3 gives "03", matching chunk ids "03db" and "03dc".
        const std::string wanted =
            std::string{char('0' + v.stream / 10), char('0' + v.stream % 10)};
        const std::int64_t pixelsPerFrame = v.width * v.height;
        for (const Chunk& c : chunks(movi)) {
            if (c.id == "LIST" && c.body.size() >= 4 && c.body.substr(0, 4) == "rec ") {
                readFrames(c.body.substr(4), v, frames, depth + 1);
                continue;
            }
            // Chunks of other streams and any other ids are skipped.
            if (c.id.substr(0, 2) != wanted || (c.id.substr(2) != "db" && c.id.substr(2) != "dc"))
                continue;
            // Counted before the frame is added. For example, a 64x64 video has 4096 pixels per
            // frame, so its 4097th frame fails.
            if (static_cast<std::int64_t>(frames.size() + 1) * pixelsPerFrame > kMaxDecodedPixels)
                fail("the animation is too large");
            if (c.body.empty()) {
                // An empty frame repeats the one before it.
                if (frames.empty())
                    fail("the first frame is empty");
                // Copies the previous frame's pixels.
                frames.push_back(frames.back());
                continue;
            }
            // Longer bodies are accepted; only the first frameBytes() are read.
            if (c.body.size() < v.frameBytes())
                fail("frame " + std::to_string(frames.size()) + " is cut off");
            frames.push_back(decode(c.body, v));
        }
    }

    static std::vector<std::uint32_t> decode(std::string_view data, const VideoFormat& v) {
        const auto w = static_cast<size_t>(v.width);
        const auto h = static_cast<size_t>(v.height);
        std::vector<std::uint32_t> pixels(w * h);
        for (size_t y = 0; y < h; ++y) {
            // For example, with h = 3 bottom-up, output row 0 comes from stored row 2.
            const size_t row = (v.bottomUp ? h - 1 - y : y) * v.stride();
            std::uint32_t* out = pixels.data() + y * w;
            for (size_t x = 0; x < w; ++x) {
                if (v.bitCount == 8) {
                    // Every one of the 256 palette entries is filled, so any index byte is in
                    // range.
                    out[x] = v.palette[static_cast<unsigned char>(data[row + x])];
                } else {
                    const auto c = [&](size_t k) {
                        return static_cast<std::uint32_t>(
                            static_cast<unsigned char>(data[row + 3 * x + k]));
                    };
                    out[x] = 0xFF000000u | c(2) << 16 | c(1) << 8 | c(0);
                }
            }
        }
        return pixels;
    }

    std::string name_;
};

}  // namespace

Animation parseAvi(std::string_view bytes, std::string_view name) {
    // A fresh Parser per call; the name is used only in error messages.
    return Parser(name).parse(bytes);
}

Animation readAviFile(std::string_view fileName) {
    const std::string name(fileName);
    const auto file = files::Name::fromOutside(name);  // next to the program, looked up
    if (!files::fileExists(file))
        throw Error("Cannot load the animation " + name + ": the file does not exist.");
    std::string bytes;
    try {
        files::File opened(file, files::File::Mode::Read);
        const std::int64_t size = opened.size();
        // The size is checked before reading, so the buffer stays bounded.
        if (size > kMaxFileBytes)
            throw Error("Cannot load the animation " + name + ": the file is too large.");
        bytes = opened.read(static_cast<size_t>(size));
    } catch (const IoError& e) {
        // An IoError from opening, sizing or reading becomes an Error carrying the animation's
        // name.
        throw Error("Cannot load the animation " + name + ": " + e.what());
    }
    return parseAvi(bytes, name);
}

}  // namespace platform::avi
