// bench-libs: Pixolt
// The image library against netpbm on the same files: BMP decoding (ReadDIB
// against bmptopnm, for 24-bit, 8-bit and RLE8 files of 2048 x 1536) and
// median-cut reduction of a 640 x 480 picture to 256 colours (ReduceColors
// against pnmquant). The files are made by ImageMagick at start. Pixolt is
// loaded from the build's bin directory and bound by ordinal, as its
// callers bind it. After the benchmarks each pair is timed again in turns
// and printed as the median of the turns' ratios with their spread. netpbm
// runs as a process that writes a PPM; for the ratio to go by ours does the
// same work: this program run as a small command (`--decode FILE`,
// `--reduce FILE`) that reads the file, converts it and writes the PPM,
// both timed in processor time, netpbm's over ours (above 1 is faster).
// Beside it, the decoding alone: each command's time on a one-pixel file
// of the same kind (its start and output) taken off.
// In this process, the 24- and 8-bit files are also decoded from the same
// bytes in memory by ReadMemDIBEx and by stb_image, taking turns; the
// ratio printed is stb_image's time over ours (above 1 is faster). stb_image turns the 8-bit file into RGB while we
// keep the palette DIB; it does not read RLE8 files, so those have no partner here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pixolt.h"
#include "support/command_time.h"
#include "support/dib_to_ppm.h"
#include "win/module.h"
#include "win/path_map.h"
#include "win/windows.h"

// Only the BMP reader: the same decoder a program using stb_image for BMP
// files would carry.
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Api {
  decltype(&ReadDIB) readDib = nullptr;
  decltype(&ReduceColors) reduce = nullptr;
  decltype(&RLEtoDIB) rleToDib = nullptr;
  decltype(&ReadMemDIBEx) readMemDib = nullptr;
} api;

std::filesystem::path g_dir;

std::string File(const char* name) { return (g_dir / name).string(); }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

bool LoadPixolt() {
  std::string lib = win::ProgramHostDirectory() + "/../bin/Pixolt.DLL";
  HMODULE pixolt = LoadLibrary(lib.c_str());
  if (!pixolt) {
    std::printf("Pixolt not found at %s (build the Pixolt target)\n", lib.c_str());
    return false;
  }
  api.readDib = ProcAs<decltype(&ReadDIB)>(GetProcAddress(pixolt, MAKEINTRESOURCE(PIXOLT_ORD_ReadDIB)));
  api.reduce = ProcAs<decltype(&ReduceColors)>(GetProcAddress(pixolt, MAKEINTRESOURCE(PIXOLT_ORD_ReduceColors)));
  api.rleToDib = ProcAs<decltype(&RLEtoDIB)>(GetProcAddress(pixolt, MAKEINTRESOURCE(PIXOLT_ORD_RLEtoDIB)));
  api.readMemDib = ProcAs<decltype(&ReadMemDIBEx)>(GetProcAddress(pixolt, MAKEINTRESOURCE(PIXOLT_ORD_ReadMemDIBEx)));
  return api.readDib && api.reduce && api.rleToDib && api.readMemDib;
}

bool Prepare() {
  if (!LoadPixolt()) return false;
  g_dir = std::filesystem::temp_directory_path() / ("pixolt-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_dir);
  std::string source = File("source.ppm");
  return Run("convert -size 2048x1536 -seed 3 plasma:fractal -blur 0x1 ppm:" + source) &&
         Run("convert " + source + " -type TrueColor BMP3:" + File("rgb.bmp")) &&
         Run("convert " + source + " -colors 256 -compress None BMP3:" + File("c256.bmp")) &&
         Run("convert " + source + " -colors 256 -compress RLE BMP3:" + File("rle8.bmp")) &&
         // pnmquant slows down sharply with the number of colours: a
         // smaller picture for the reduction.
         Run("convert " + source + " -resize 640x480 ppm:" + File("small.ppm")) &&
         Run("convert " + File("small.ppm") + " -type TrueColor BMP3:" + File("small.bmp")) &&
         // One pixel of each kind: what starting a command and writing a
         // PPM cost without the decoding.
         Run("convert " + source + " -resize 1x1! ppm:" + File("tiny.ppm")) &&
         Run("convert " + File("tiny.ppm") + " -type TrueColor BMP3:" + File("tiny_rgb.bmp")) &&
         Run("convert " + File("tiny.ppm") + " -colors 256 -compress None BMP3:" + File("tiny_c256.bmp")) &&
         // bmptopnm refuses an RLE8 file of fewer than 4x4 pixels.
         Run("convert " + source + " -resize 4x4! -colors 256 -compress RLE BMP3:" + File("tiny_rle8.bmp"));
}

HGLOBAL Read(const std::string& path) {
  HGLOBAL dib = api.readDib(path.c_str(), GlobalAlloc(GHND, 44));
  if (dib) {
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    bool rle = h->biCompression != 0;
    GlobalUnlock(dib);
    if (rle) {
      HGLOBAL plain = api.rleToDib(dib);
      GlobalFree(dib);
      dib = plain;
    }
  }
  return dib;
}

void Decode(const char* name) {
  HGLOBAL dib = Read(File(name));
  benchmark::DoNotOptimize(dib);
  GlobalFree(dib);
}

// The files' bytes, read once, for the decoders that work from memory.
std::vector<std::uint8_t> g_rgbBytes, g_c256Bytes;

std::vector<std::uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A palette DIB stays one; a 24-bit one stays 24-bit.
bool DecodeMemory(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL dib = api.readMemDib(bytes.data(), static_cast<DWORD>(bytes.size()), GlobalAlloc(GHND, 44));
  benchmark::DoNotOptimize(dib);
  GlobalFree(dib);
  return dib != nullptr;
}

// stb_image gives 8-bit files as RGB, 24-bit ones as they are (RGB).
bool StbDecode(const std::vector<std::uint8_t>& bytes) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0);
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
  return pixels != nullptr;
}

void NetpbmDecode(const char* name) { Run("bmptopnm " + File(name) + " > /dev/null 2>&1"); }

HGLOBAL g_rgb = nullptr;

void Reduce() { GlobalFree(api.reduce(g_rgb, 8, PIXOLT_REDUCE_MEDIANCUT)); }

void Pnmquant() { Run("pnmquant -nofs 256 " + File("small.ppm") + " > /dev/null 2>&1"); }

void BM_ReadDib24(benchmark::State& s) {
  for (auto _ : s) Decode("rgb.bmp");
}
void BM_Bmptopnm24(benchmark::State& s) {
  for (auto _ : s) NetpbmDecode("rgb.bmp");
}
void BM_ReadDib8(benchmark::State& s) {
  for (auto _ : s) Decode("c256.bmp");
}
void BM_Bmptopnm8(benchmark::State& s) {
  for (auto _ : s) NetpbmDecode("c256.bmp");
}
void BM_ReadDibRle8(benchmark::State& s) {
  for (auto _ : s) Decode("rle8.bmp");
}
void BM_BmptopnmRle8(benchmark::State& s) {
  for (auto _ : s) NetpbmDecode("rle8.bmp");
}
void BM_ReadMemDib24(benchmark::State& s) {
  for (auto _ : s) DecodeMemory(g_rgbBytes);
}
void BM_StbBmp24(benchmark::State& s) {
  for (auto _ : s) StbDecode(g_rgbBytes);
}
void BM_ReadMemDib8(benchmark::State& s) {
  for (auto _ : s) DecodeMemory(g_c256Bytes);
}
void BM_StbBmp8(benchmark::State& s) {
  for (auto _ : s) StbDecode(g_c256Bytes);
}
void BM_MedianCut(benchmark::State& s) {
  for (auto _ : s) Reduce();
}
void BM_Pnmquant(benchmark::State& s) {
  for (auto _ : s) Pnmquant();
}

double Seconds(const std::function<void()>& work, int reps) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

// Whether our DIB and stb_image's RGB hold the same picture: the ratio means
// nothing if one of them skipped work.
bool SamePicture(const std::vector<std::uint8_t>& bytes) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgb = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3);
  HGLOBAL dib = api.readMemDib(bytes.data(), static_cast<DWORD>(bytes.size()), GlobalAlloc(GHND, 44));
  bool same = rgb && dib;
  if (same) {
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(h) + h->biSize);
    const int colours = h->biBitCount == 8 ? (h->biClrUsed ? static_cast<int>(h->biClrUsed) : 256) : 0;
    const auto* bits = reinterpret_cast<const std::uint8_t*>(palette + colours);
    const std::size_t stride = ((static_cast<std::size_t>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
    same = h->biWidth == width && h->biHeight == height && (h->biBitCount == 24 || h->biBitCount == 8);
    for (int y = 0; same && y < height; ++y) {
      const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
      for (int x = 0; same && x < width; ++x) {
        const stbi_uc* want = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
        std::uint8_t r, g, b;
        if (h->biBitCount == 24) {
          b = row[x * 3], g = row[x * 3 + 1], r = row[x * 3 + 2];
        } else {
          const RGBQUAD& q = palette[row[x]];
          b = q.rgbBlue, g = q.rgbGreen, r = q.rgbRed;
        }
        same = want[0] == r && want[1] == g && want[2] == b;
      }
    }
    GlobalUnlock(dib);
  }
  stbi_image_free(rgb);
  GlobalFree(dib);
  return same;
}

// Ours and stb_image's decoding of the same bytes, taking turns; the
// median of the turns' ratios, stb_image's time over ours, with the spread.
void PrintVsStbImage(const char* name, const std::vector<std::uint8_t>& bytes) {
  if (!SamePicture(bytes)) {
    std::printf("%-16s the decoders disagree or one refused the file: no ratio\n", name);
    return;
  }
  constexpr int kTurns = 15;
  bench_support::TurnLog turns;
  for (int i = 0; i < kTurns; ++i)
    turns.Add(Seconds([&] { DecodeMemory(bytes); }, 1), Seconds([&] { StbDecode(bytes); }, 1));
  bench_support::PrintRatio(name, "stb_image", turns.Result(true));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("ZEMRA_HEADLESS", "1", 0);
  if (argc == 3 && (std::string(argv[1]) == "--decode" || std::string(argv[1]) == "--reduce")) {
    if (!LoadPixolt()) return 1;
    HGLOBAL dib = Read(argv[2]);
    if (dib && std::string(argv[1]) == "--reduce") {
      HGLOBAL reduced = api.reduce(dib, 8, PIXOLT_REDUCE_MEDIANCUT);
      GlobalFree(dib);
      dib = reduced;
    }
    const bool ok = dib && bench_support::WriteDibAsPpm(dib, stdout);
    GlobalFree(dib);
    return ok ? 0 : 1;
  }
  if (!Prepare()) {
    std::printf("ImageMagick's convert or the library is missing: nothing to compare\n");
    return 0;
  }
  g_rgb = Read(File("small.bmp"));
  g_rgbBytes = Slurp(File("rgb.bmp"));
  g_c256Bytes = Slurp(File("c256.bmp"));
  BENCHMARK(BM_ReadDib24)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_Bmptopnm24)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_ReadDib8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_Bmptopnm8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_ReadDibRle8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_BmptopnmRle8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_ReadMemDib24)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_StbBmp24)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_ReadMemDib8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_StbBmp8)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_MedianCut)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_Pnmquant)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("from the same bytes in memory, in this process (RLE8: stb_image cannot read it):\n");
  PrintVsStbImage("decode 24-bit", g_rgbBytes);
  PrintVsStbImage("decode 8-bit", g_c256Bytes);

  struct Pair {
    const char* name;
    std::function<void()> ours, theirs;
  } pairs[] = {
      {"decode 24-bit", [] { Decode("rgb.bmp"); }, [] { NetpbmDecode("rgb.bmp"); }},
      {"decode 8-bit", [] { Decode("c256.bmp"); }, [] { NetpbmDecode("c256.bmp"); }},
      {"decode RLE8", [] { Decode("rle8.bmp"); }, [] { NetpbmDecode("rle8.bmp"); }},
      {"median cut 256", Reduce, Pnmquant},
  };
  // Process against process, file to PPM: ours is this program started
  // with --decode or --reduce.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Command {
    const char* name;
    std::vector<std::string> ours, theirs;
    const char *file, *tiny;
  } commands[] = {
      {"decode 24-bit", {self, "--decode"}, {"bmptopnm"}, "rgb.bmp", "tiny_rgb.bmp"},
      {"decode 8-bit", {self, "--decode"}, {"bmptopnm"}, "c256.bmp", "tiny_c256.bmp"},
      {"decode RLE8", {self, "--decode"}, {"bmptopnm"}, "rle8.bmp", "tiny_rle8.bmp"},
  };
  if (std::system("command -v bmptopnm >/dev/null && command -v pnmquant >/dev/null") != 0) {
    std::printf("netpbm not found: no ratios\n");
  } else {
    std::printf("in this process against netpbm's process (not the same work; ours over netpbm's):\n");
    for (const Pair& p : pairs) {
      bench_support::TurnLog turns;
      for (int i = 0; i < 7; ++i) turns.Add(Seconds(p.ours, 1), Seconds(p.theirs, 1));
      bench_support::PrintRatio(p.name, "netpbm", turns.Result(false));
    }
    std::printf(
        "process against process, file to PPM, processor time (the ratio to go by; netpbm's over ours, above 1 "
        "is faster);\nthe decoding alone: each command's median time on a 1x1 file of the kind (4x4 for RLE8) taken "
        "off\n");
    for (const Command& c : commands) {
      const bench_support::CommandRatios r =
          bench_support::CompareCommands(9, c.ours, c.theirs, File(c.file), File(c.tiny));
      bench_support::PrintRatio(c.name, "netpbm", r.whole);
      const std::string alone = std::string(c.name) + ", decoding alone";
      if (r.decodingHidden)
        std::printf("%s: lost in the noise of starting the commands (start: ours %.1f ms, netpbm %.1f ms)\n",
                    alone.c_str(), r.startOurs * 1e3, r.startTheirs * 1e3);
      else
        bench_support::PrintRatio(alone.c_str(), "netpbm", r.decoding);
    }
    bench_support::TurnLog turns;
    for (int i = 0; i < 7; ++i)
      turns.Add(bench_support::CommandSeconds({self, "--reduce", File("small.bmp")}),
                bench_support::CommandSeconds({"pnmquant", "-nofs", "256", File("small.ppm")}));
    bench_support::PrintRatio("median cut 256", "netpbm", turns.Result(true));
  }
  GlobalFree(g_rgb);
  std::filesystem::remove_all(g_dir);
  return 0;
}
