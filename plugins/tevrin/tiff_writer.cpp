#include "tevrin/tiff_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/dib_block.h"
#include "common/file_io.h"
#include "common/owned_dib.h"
#include "common/plugin_box.h"
#include "common/progress.h"
#include "common/scratch_block.h"
#include "common/tiff_tags.h"
#include "pixolt.h"
#include "tevrin/tevrin_texts.h"
#include "tevrin/tiff_lzw.h"
#include "tevrin/tiff_packbits.h"

namespace tevrin {

namespace tiff = plugins::tiff;
namespace {

bool Fail(const char* message) {
  plugins::ShowWarning(kCaption, message);
  return false;
}

// The IFD, built in memory in tag order.
class Ifd {
 public:
  void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    Put16(tag);
    Put16(type);
    Put32(count);
    if (type == 3 && count == 1) {
      Put16(static_cast<std::uint16_t>(value));
      Put16(0);
    } else {
      Put32(value);
    }
    ++entries_;
  }
  std::vector<std::uint8_t> Finish() const {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(entries_));
    out.push_back(static_cast<std::uint8_t>(entries_ >> 8));
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    out.insert(out.end(), 4, 0);  // no next IFD
    return out;
  }

 private:
  void Put16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Put32(std::uint32_t v) {
    Put16(static_cast<std::uint16_t>(v));
    Put16(static_cast<std::uint16_t>(v >> 16));
  }
  std::vector<std::uint8_t> bytes_;
  unsigned entries_ = 0;
};

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string DateTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u:%02u:%02u %02u:%02u:%02u", t.wYear % 10000u, t.wMonth % 100u, t.wDay % 100u,
                t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  return text;
}

bool IsColor(const plugins::DibSource& s, DWORD i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::uint8_t cr, cg, cb;
  s.Color(i, cr, cg, cb);
  return i < s.colorCount && cr == r && cg == g && cb == b;
}

// One picture row without the DIB's padding; 24-bit pixels turned from
// blue-green-red into red-green-blue.
void PackRow(const plugins::DibSource& s, LONG y, std::size_t bytes, std::uint8_t* out) {
  const std::uint8_t* row = s.Row(y);
  if (s.bitCount != 24) {
    std::memcpy(out, row, bytes);
    return;
  }
  for (LONG x = 0; x < s.width; ++x, row += 3, out += 3) {
    out[0] = row[2];
    out[1] = row[1];
    out[2] = row[0];
  }
}

// The DIB the file is written from: the caller's, expanded when it is RLE,
// widened when a 1-bit picture has colours. Such copies are freed with it.
struct Source {
  plugins::OwnedDib expanded, widened;
  HGLOBAL handle = nullptr;
  std::uint32_t photometric = 0;
};

// Refuses what is no DIB or an OS/2 one; expands an RLE DIB.
bool ExpandSource(HGLOBAL dib, Source& source) {
  source.handle = dib;
  plugins::BlockLock lock(dib);
  if (!lock || lock.size() < sizeof(BITMAPINFOHEADER)) return Fail(text::kNoDib);
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(lock.data());
  if (h->biSize != plugins::kDibHeaderSize) return Fail(text::kOs2);
  if (h->biCompression != 0) {
    source.expanded.Reset(RLEtoDIB(dib));
    if (!source.expanded.get()) return Fail(text::kRleError);
    source.handle = source.expanded.get();
  }
  return true;
}

// How the samples read: black or white first for a black-and-white 1-bit
// DIB, RGB for 24 bits, a palette otherwise. A 1-bit DIB with colours is
// widened to 4 bits (after a warning) to keep them.
bool ChoosePhotometric(Source& source) {
  {
    plugins::BlockLock lock(source.handle);
    plugins::DibSource view;
    if (plugins::ViewDib(lock.data(), lock.size(), view) != plugins::DibCheck::kOk) return Fail(text::kBitmapError);
    if (view.bitCount != 1) {
      source.photometric = view.bitCount == 24 ? 2 : 3;
      return true;
    }
    if (IsColor(view, 0, 0, 0, 0) && IsColor(view, 1, 255, 255, 255)) {
      source.photometric = 1;
      return true;
    }
    if (IsColor(view, 0, 255, 255, 255) && IsColor(view, 1, 0, 0, 0)) {
      source.photometric = 0;
      return true;
    }
    plugins::ShowWarning(kCaption, text::kColored1Bit);
    source.widened.Reset(DIB1To4(source.handle));
    if (!source.widened.get()) return Fail(text::kBitmapError);
    source.photometric = 3;
  }
  source.handle = source.widened.get();
  return true;
}

// How the rows are cut into strips of about the asked size.
struct StripPlan {
  std::size_t rowBytes = 0;
  std::uint32_t height = 0;
  std::uint32_t rowsPerStrip = 0;
  std::uint32_t strips = 0;
  std::size_t rawBytes = 0;  // one whole strip, uncompressed
};

StripPlan PlanStrips(const plugins::DibSource& s, const TiffWriteOptions& options) {
  StripPlan plan;
  const unsigned bits = s.bitCount;
  plan.rowBytes = bits == 24 ? 3ull * s.width : plugins::PackedRowBytes(s.width, bits);
  plan.height = static_cast<std::uint32_t>(s.height);
  std::uint64_t perStrip = std::uint64_t{options.stripSizeKb} * 1024 / plan.rowBytes;
  plan.rowsPerStrip = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(perStrip, 1, plan.height));
  plan.strips = (plan.height + plan.rowsPerStrip - 1) / plan.rowsPerStrip;
  plan.rawBytes = plan.rowBytes * plan.rowsPerStrip;
  return plan;
}

// The compression written, and whether the strips are written at all: a
// coding this writer lacks is warned about, and the file gets its header
// and IFD but no pixels, and fails.
struct Coding {
  std::uint32_t compression = kCompressionNone;
  bool writeData = true;
};

Coding ChooseCoding(DWORD asked, unsigned bits) {
  if (asked == kCompressionCcitt && bits == 1) {
    plugins::ShowWarning(kCaption, text::kCcitt);
    return {kCompressionNone, false};
  }
  if (asked != kCompressionNone && asked != kCompressionLzw && asked != kCompressionPackBits) {
    plugins::ShowWarning(kCaption, text::kUnknownCompression);
    return {kCompressionNone, false};
  }
  return {asked, true};
}

// The working memory of the strips: one raw strip, its coded form, the LZW
// coder's table, and each strip's offset and byte count (zeros until it is
// written).
struct StripBuffers {
  plugins::ScratchBlock raw, packed, children, places;
  std::uint32_t* offsets() const { return reinterpret_cast<std::uint32_t*>(places.data()); }
  std::uint32_t* counts(const StripPlan& plan) const { return offsets() + plan.strips; }
};

bool AllocateStrips(const StripPlan& plan, const Coding& coding, StripBuffers& buffers) {
  if (!buffers.raw.Allocate(plan.rawBytes, true) || !buffers.places.Allocate(8ull * plan.strips, true))
    return Fail(text::kNoMemoryConvert);
  if (!coding.writeData) return true;
  // Room for the worst case of either coding: PackBits rows of one byte
  // need two, an incompressible LZW stream its codes of 9 to 12 bits.
  const std::size_t packedBytes = coding.compression == kCompressionLzw
                                      ? TiffLzwWorstCase(plan.rawBytes)
                                      : plan.rowsPerStrip * PackBitsRowWorstCase(plan.rowBytes);
  if (coding.compression != kCompressionNone && !buffers.packed.Allocate(packedBytes))
    return Fail(text::kNoMemoryDecode);
  if (coding.compression == kCompressionLzw && !buffers.children.Allocate(kLzwChildTableBytes))
    return Fail(text::kNoMemoryLzw);
  return true;
}

// Codes the `rows` rows in the raw buffer; where the bytes to write are and
// how many.
std::size_t EncodeStrip(const StripPlan& plan, std::uint32_t compression, std::uint32_t rows,
                        const StripBuffers& buffers, const std::uint8_t*& data) {
  data = buffers.raw.data();
  const std::size_t length = rows * plan.rowBytes;
  if (compression == kCompressionPackBits) {
    std::size_t at = 0;
    for (std::uint32_t r = 0; r < rows; ++r)
      at += EncodePackBitsRow(buffers.raw.data() + r * plan.rowBytes, plan.rowBytes, buffers.packed.data() + at,
                              buffers.packed.size() - at);
    data = buffers.packed.data();
    return at;
  }
  if (compression == kCompressionLzw) {
    data = buffers.packed.data();
    return EncodeTiffLzw(buffers.raw.data(), length, buffers.packed.data(), buffers.packed.size(),
                         reinterpret_cast<std::uint32_t*>(buffers.children.data()));
  }
  return length;
}

// Writes every strip, noting where each went; false when a write failed or
// the file grew past what a TIFF offset can reach.
bool WriteStrips(plugins::FileWriter& file, const plugins::DibSource& s, const StripPlan& plan,
                 std::uint32_t compression, const StripBuffers& buffers, const WriteProgress& progress) {
  for (std::uint32_t strip = 0; strip < plan.strips; ++strip) {
    const std::uint32_t top = strip * plan.rowsPerStrip;
    const std::uint32_t rows = std::min(plan.rowsPerStrip, plan.height - top);
    for (std::uint32_t r = 0; r < rows; ++r) {
      PackRow(s, static_cast<LONG>(top + r), plan.rowBytes, buffers.raw.data() + r * plan.rowBytes);
      if (progress) progress(plugins::Percent(top + r, plan.height));
    }
    const std::uint8_t* data = nullptr;
    const std::size_t length = EncodeStrip(plan, compression, rows, buffers, data);
    buffers.offsets()[strip] = static_cast<std::uint32_t>(file.position());
    buffers.counts(plan)[strip] = static_cast<std::uint32_t>(length);
    if (!file.Write(data, length) || file.position() > 0xFFFFFFFFull) return false;
  }
  return true;
}

// The values the IFD points at, laid out after it as its entries name them.
class IfdValues {
 public:
  explicit IfdValues(std::uint64_t at) : at_(at) {}
  // Where the next value starts; `bytes` zeros are reserved there.
  std::uint32_t Place(std::size_t bytes) {
    auto at = static_cast<std::uint32_t>(at_ + bytes_.size());
    bytes_.resize(bytes_.size() + bytes);
    return at;
  }
  // Reserves `bytes` and puts `text` (at most `bytes` - 1 of it) there.
  std::uint32_t PlaceText(std::size_t bytes, const std::string& text) {
    const std::uint32_t at = Place(bytes);
    std::memcpy(bytes_.data() + (at - at_), text.c_str(), std::min(text.size(), bytes - 1));
    return at;
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::uint64_t at_;
  std::vector<std::uint8_t> bytes_;
};

// The resolution in dots per meter (the DIB's), as a rational per centimetre.
std::uint32_t PlaceResolution(IfdValues& values, LONG pelsPerMeter) {
  const std::uint32_t at = values.Place(0);
  Put32(values.bytes(), static_cast<std::uint32_t>(std::max<LONG>(pelsPerMeter, 0)));
  Put32(values.bytes(), 100);
  return at;
}

// The colour map: every red, then every green, then every blue, in 16 bits.
std::uint32_t PlaceColorMap(IfdValues& values, const plugins::DibSource& s, unsigned entries) {
  const std::uint32_t at = values.Place(0);
  for (int channel = 0; channel < 3; ++channel) {
    for (unsigned i = 0; i < entries; ++i) {
      std::uint8_t rgb[3];
      s.Color(i, rgb[0], rgb[1], rgb[2]);
      Put16(values.bytes(), std::uint32_t{rgb[channel]} << 8);
    }
  }
  return at;
}

// The IFD of the picture at `ifdAt`, in tag order; its values go to
// `values`, which follows it in the file.
Ifd BuildIfd(const plugins::DibSource& s, const StripPlan& plan, std::uint32_t compression, std::uint32_t photometric,
             const StripBuffers& buffers, IfdValues& values) {
  const unsigned bits = s.bitCount;
  const bool hasMap = bits == 4 || bits == 8;
  Ifd ifd;
  ifd.Entry(tiff::kNewSubfileType, tiff::kLong, 1, 0);
  ifd.Entry(tiff::kSubfileType, tiff::kShort, 1, 1);
  ifd.Entry(tiff::kImageWidth, tiff::kLong, 1, static_cast<std::uint32_t>(s.width));
  ifd.Entry(tiff::kImageLength, tiff::kLong, 1, plan.height);
  if (bits == 24) {
    std::uint32_t at = values.Place(0);
    Put16(values.bytes(), 8);
    Put16(values.bytes(), 8);
    Put16(values.bytes(), 8);
    ifd.Entry(tiff::kBitsPerSample, tiff::kShort, 3, at);
  } else {
    ifd.Entry(tiff::kBitsPerSample, tiff::kShort, 1, bits);
  }
  ifd.Entry(tiff::kCompression, tiff::kShort, 1, compression);
  ifd.Entry(tiff::kPhotometric, tiff::kShort, 1, photometric);
  ifd.Entry(tiff::kFillOrder, tiff::kShort, 1, 1);
  const std::uint32_t* offsets = buffers.offsets();
  const std::uint32_t* counts = buffers.counts(plan);
  std::uint32_t offsetsAt = offsets[0], countsAt = counts[0];
  if (plan.strips > 1) {
    offsetsAt = values.Place(0);
    for (std::uint32_t i = 0; i < plan.strips; ++i) Put32(values.bytes(), offsets[i]);
    countsAt = values.Place(0);
    for (std::uint32_t i = 0; i < plan.strips; ++i) Put32(values.bytes(), counts[i]);
  }
  ifd.Entry(tiff::kStripOffsets, tiff::kLong, plan.strips, offsetsAt);
  ifd.Entry(tiff::kOrientation, tiff::kShort, 1, 1);
  ifd.Entry(tiff::kSamplesPerPixel, tiff::kShort, 1, bits == 24 ? 3 : 1);
  // A SHORT holds rows per strip up to 65535; taller strips need a LONG.
  ifd.Entry(tiff::kRowsPerStrip, plan.rowsPerStrip > 0xFFFF ? tiff::kLong : tiff::kShort, 1, plan.rowsPerStrip);
  ifd.Entry(tiff::kStripByteCounts, tiff::kLong, plan.strips, countsAt);
  const std::uint32_t xAt = PlaceResolution(values, s.header->biXPelsPerMeter);
  const std::uint32_t yAt = PlaceResolution(values, s.header->biYPelsPerMeter);
  ifd.Entry(tiff::kXResolution, tiff::kRational, 1, xAt);
  ifd.Entry(tiff::kYResolution, tiff::kRational, 1, yAt);
  ifd.Entry(tiff::kPlanarConfiguration, tiff::kShort, 1, 1);
  ifd.Entry(tiff::kResolutionUnit, tiff::kShort, 1, 3);
  ifd.Entry(tiff::kSoftware, tiff::kAscii, 18, values.PlaceText(18, "Tevrin.DLL V1.0"));
  ifd.Entry(tiff::kDateTime, tiff::kAscii, 20, values.PlaceText(20, DateTime()));
  if (hasMap) {
    const unsigned n = 1u << bits;
    ifd.Entry(tiff::kColorMap, tiff::kShort, 3 * n, PlaceColorMap(values, s, n));
  }
  return ifd;
}

// The IFD at an even offset after the strips, its values after it, and its
// offset in the header; false when any of it could not be written.
bool WriteIfd(plugins::FileWriter& file, const plugins::DibSource& s, const StripPlan& plan, std::uint32_t compression,
              std::uint32_t photometric, const StripBuffers& buffers) {
  // A failed write leaves the writer failed: the writes below report it.
  if (file.position() % 2) file.WriteU8(0);
  const std::uint64_t ifdAt = file.position();
  const unsigned entries = s.bitCount == 4 || s.bitCount == 8 ? 20 : 19;
  IfdValues values(ifdAt + 2 + 12ull * entries + 4);
  const std::vector<std::uint8_t> ifdBytes = BuildIfd(s, plan, compression, photometric, buffers, values).Finish();
  const std::uint8_t ifdOffset[4] = {static_cast<std::uint8_t>(ifdAt), static_cast<std::uint8_t>(ifdAt >> 8),
                                     static_cast<std::uint8_t>(ifdAt >> 16), static_cast<std::uint8_t>(ifdAt >> 24)};
  return file.Write(ifdBytes.data(), ifdBytes.size()) && file.Write(values.bytes().data(), values.bytes().size()) &&
         file.Seek(4) && file.Write(ifdOffset, 4) && file.Close();
}

}  // namespace

bool WriteTiff(const char* fileName, HGLOBAL dib, const TiffWriteOptions& options, const WriteProgress& progress) {
  Source source;
  if (!ExpandSource(dib, source) || !ChoosePhotometric(source)) return false;
  plugins::BlockLock lock(source.handle);
  plugins::DibSource s;
  if (plugins::ViewDib(lock.data(), lock.size(), s) != plugins::DibCheck::kOk) return Fail(text::kBitmapError);

  plugins::FileWriter file;
  if (!file.Create(fileName)) return Fail(text::kCannotCreate);
  const std::uint8_t header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
  if (!file.Write(header, sizeof header)) return Fail(text::kHeaderWriteError);

  const StripPlan plan = PlanStrips(s, options);
  const Coding coding = ChooseCoding(options.compression, s.bitCount);
  StripBuffers buffers;
  if (!AllocateStrips(plan, coding, buffers)) return false;
  bool failed = !coding.writeData;
  if (coding.writeData && !WriteStrips(file, s, plan, coding.compression, buffers, progress)) failed = true;
  if (!WriteIfd(file, s, plan, coding.compression, source.photometric, buffers)) failed = true;
  if (failed) return Fail(text::kWriteError);
  return true;
}

}  // namespace tevrin
