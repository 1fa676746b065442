// fuzz-libs: Pixolt
// The BMP readers on arbitrary bytes, in every form: the memory reader with
// its size, the memory reader bounded by the global block the image lies in,
// and the file reader (and the format test) on the same bytes written to a
// file. What the first of them accepts is then expanded (RLE) or widened,
// so its header is known to describe the block it returned; the other forms
// read it through the same code, and the block form, bounded by a block of
// the image's own size, must give the same DIB.
// Nothing is skipped for the picture it claims: the readers hold it to the
// pictures' budget.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pixolt.h"
#include "win/windows.h"

namespace {

// A scratch file of this process, removed after each input.
std::string ScratchName() { return "/tmp/zemra-fuzz-bmp-" + std::to_string(getpid()); }

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The largest picture that is widened whole: a few bytes may declare one
// of up to 64 Mi pixels, which the reader makes whole; widening every pixel
// of it again would take seconds under the sanitizers for the check's sake,
// not the reader's. A larger one has its last pixel cut out, which reads
// the block's far end.
constexpr std::uint64_t kWidenedPixels = std::uint64_t{1} << 22;
constexpr std::size_t kComparedBytes = std::size_t{1} << 20;

void Use(HGLOBAL dib) {
  if (!dib) return;
  const BITMAPINFOHEADER h = *static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  GlobalUnlock(dib);
  const WORD bits = h.biBitCount;
  const DWORD compression = h.biCompression;
  HGLOBAL out = nullptr;
  if (compression != 0) {
    out = RLEtoDIB(dib);
  } else if (std::uint64_t{static_cast<std::uint32_t>(h.biWidth)} * static_cast<std::uint32_t>(h.biHeight) >
             kWidenedPixels) {
    out = CropDIB(dib, static_cast<UINT>(h.biWidth - 1), static_cast<UINT>(h.biHeight - 1), 1, 1);
  } else if (bits == 1) {
    out = DIB1To4(dib);
  } else if (bits == 4) {
    out = DIB4To8(dib);
  } else if (bits == 8) {
    out = DIB8To24(dib);
  } else {
    out = SmallSizeDIB(dib);
  }
  if (out) GlobalFree(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = [] {
    setenv("ZEMRA_HEADLESS", "1", 1);
    return ScratchName();
  }();
  // The size form.
  HGLOBAL block = GlobalAlloc(GHND, 44);
  HGLOBAL first = ReadMemDIBEx(data, static_cast<DWORD>(size), block);
  Use(first);
  if (!first) GlobalFree(block);
  // The block form gives what the size form gave: the same size, and the
  // same header, table and first rows (a few bytes declaring a picture at
  // the budget's edge would otherwise have 192 MiB compared).
  auto same = [&](HGLOBAL dib) {
    check(!dib == !first);
    if (!dib) return;
    check(GlobalSize(dib) == GlobalSize(first));
    check(std::memcmp(GlobalLock(dib), GlobalLock(first), std::min<std::size_t>(GlobalSize(dib), kComparedBytes)) == 0);
    GlobalUnlock(dib);
    GlobalUnlock(first);
  };
  HGLOBAL dib = nullptr;
  // The image in a global block of its own size, no size passed.
  HGLOBAL image = GlobalAlloc(GMEM_MOVEABLE, size);
  if (image) {
    void* p = GlobalLock(image);
    if (size) std::memcpy(p, data, size);
    block = GlobalAlloc(GHND, 44);
    dib = ReadMemDIB(p, block);
    if (GlobalSize(image) == size) same(dib);
    GlobalFree(dib ? dib : block);
    GlobalUnlock(image);
    GlobalFree(image);
  }
  // The file form.
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    IsBMPFile(path.c_str());
    block = GlobalAlloc(GHND, 44);
    dib = ReadDIB(path.c_str(), block);
    GlobalFree(dib ? dib : block);
    unlink(path.c_str());
  }
  if (first) GlobalFree(first);
  win::ClearMessageBoxLog();
  return 0;
}
