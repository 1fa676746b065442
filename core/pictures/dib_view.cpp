#include "core/pictures/dib_view.h"

#include "core/pictures/empty_dib.h"

namespace {

constexpr DWORD kMaxColors = 256;

}  // namespace

DibView::DibView(HGLOBAL dib, int bits) : block_(dib) {
  const std::size_t size = block_.size();
  if (!block_ || size < sizeof(BITMAPINFOHEADER)) return;
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(block_.data());

  if (header->biSize != sizeof(BITMAPINFOHEADER) || header->biBitCount != bits || header->biCompression != BI_RGB)
    return;
  if (!DibSizeFits(header->biWidth, header->biHeight, bits)) return;
  DWORD colors = header->biClrUsed;
  if (colors == 0 && bits <= 8) colors = DWORD{1} << bits;
  if (colors > kMaxColors) return;

  const DWORD_PTR rowBytes = DibRowBytes(header->biWidth, bits);
  const DWORD_PTR table = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
  const DWORD_PTR pixels = rowBytes * static_cast<DWORD_PTR>(header->biHeight);
  if (size < table || size - table < pixels) return;

  const BYTE* base = reinterpret_cast<const BYTE*>(header);
  header_ = header;
  colors_ = reinterpret_cast<const RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
  bits_ = base + table;
  rowBytes_ = rowBytes;
  width_ = header->biWidth;
  height_ = header->biHeight;
  colorCount_ = static_cast<int>(colors);
}

DibWriter::DibWriter(HGLOBAL dib) : block_(dib) {
  if (!block_) return;
  BYTE* base = block_.data();
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(base);
  header_ = header;
  colors_ = reinterpret_cast<RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
  bits_ = base + sizeof(BITMAPINFOHEADER) + header->biClrUsed * sizeof(RGBQUAD);
  rowBytes_ = DibRowBytes(header->biWidth, header->biBitCount);
}
