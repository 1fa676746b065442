// Download throughput of a 10 MiB document over the loopback interface,
// through the server session (the reference peer sends it over a data
// connection with its KXHDR header), side by side with a minimal client in
// this process asking the same peer for the same document (a blocking loop
// over raw sockets, the least a client can do). The peer hands the body to
// the kernel whole, so that the clients' reading, not the peer's sending,
// sets the pace. The minimal client does the same work as ours (over one
// control connection kept throughout, as our session keeps its own; into a
// file made in the turn when ours writes one; when ours hands the body to
// a caller in small pieces, reading the socket in blocks as large as ours
// reads ahead and copying the pieces out, else reading the caller's pieces
// straight from the socket), in
// turns alternated with ours (see sideBySide) so that both sides see the
// same load on the machine; "ratio_to_minimal" is the median of the turns'
// ratios of the minimal client's processor time over ours (goal: at least
// 1.0 at the spread's worse end, "ratio_to_minimal_min"), so that a burst
// of load on one turn is outvoted rather than summed in.
#include <benchmark/benchmark.h>

// Our headers first: the WinSock names are ours before the system's socket
// headers make macros of some of them.
#include "core/objects/kx_object.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "net/data_connection/kx_body_reader.h"
#include "net/open/references.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/alternation.h"
#include "support/minimal_client.h"
#include "support/reference_peer.h"

namespace {

constexpr size_t kDocumentBytes = 10 * 1024 * 1024;
constexpr std::uint32_t kDocumentId = 0x20;

std::string documentBytes() {
  std::string s(kDocumentBytes, '\0');
  std::uint32_t x = 0x12345678;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

const std::string& payload() {
  static const std::string bytes = documentBytes();
  return bytes;
}

// The reference peer serving one collection and the 10 MB document. It
// hands the whole body to one send: sent in its usual small pieces, the
// peer's own loop is slower than either client, and both sides would
// measure the peer.
bench_support::ReferencePeer& peer() {
  static bench_support::ReferencePeer p(
      "download-bench",
      [](const std::string& content) {
        // The user a connection without a name is: the client asks for its record.
        std::ofstream(content + "/anonymous.rec") << "ObjectID=0x00000002\nTType=User\nUName=anonymous\n";
        std::ofstream(content + "/root.rec")
            << "ObjectID=0x00000001\nType=Document\nDocumentType=collection\nName=rootcollection\n";
        std::ofstream(content + "/big.rec")
            << "ObjectID=0x00000020\nType=Document\nDocumentType=text\nMimeType=text/plain\n"
               "Name=big\nParent=0x00000001\n";
        std::ofstream(content + "/big.body", std::ios::binary) << payload();
      },
      "", {"--data-piece", "0"});
  return p;
}

// The minimal client's control connection, kept from turn to turn as our
// session keeps its own: neither side's turns pay for connecting and for
// the peer's start of a new connection. Made again after a failure.
std::unique_ptr<bench_support::MinimalClient>& minimalClient() {
  static std::unique_ptr<bench_support::MinimalClient> client;
  if (!client || !client->ok()) client = std::make_unique<bench_support::MinimalClient>(peer().port());
  return client;
}

// One download's cost on one side: processor time and wall time of its
// timed part, and the peer's processor time meanwhile.
struct Cost {
  double cpu = 0;
  double wall = 0;
  double peer = 0;
  bool ok = false;
};

// The peer's processor time so far (all its threads), 0 when it cannot be
// told. Printed beside each side's own: on loopback the kernel's work of a
// transfer may be counted to either end, and a client that left more of
// it to the peer, or made the peer work more, would show there.
double PeerSeconds() {
  static const std::optional<clockid_t> clock = []() -> std::optional<clockid_t> {
    clockid_t c{};
    if (peer().pid() <= 0 || clock_getcpuclockid(peer().pid(), &c) != 0) return std::nullopt;
    return c;
  }();
  timespec t{};
  if (!clock || clock_gettime(*clock, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times from its making to `stop()`.
class Stopwatch {
 public:
  Stopwatch()
      : cpu0_(bench_support::ProcessSeconds()), peer0_(PeerSeconds()), wall0_(std::chrono::steady_clock::now()) {}
  Cost stop() const {
    return {bench_support::ProcessSeconds() - cpu0_,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0_).count(), PeerSeconds() - peer0_,
            true};
  }

 private:
  double cpu0_, peer0_;
  std::chrono::steady_clock::time_point wall0_;
};

// One fetch of the document by the minimal client, into a file of a
// temporary folder when `toFile`, reading the socket in pieces of
// `readSize` bytes, handing them out in pieces of `pieceSize` when that is
// smaller; not ok when it failed.
Cost baselineFetch(bool toFile, size_t readSize = 65536, size_t pieceSize = 0) {
  if (peer().port() == 0) return {};
  std::unique_ptr<bench_support::MinimalClient>& client = minimalClient();
  if (!client->ok()) return {};
  std::string path;
  int sink = -1;
  const Stopwatch watch;
  const auto fail = [&] {
    if (sink >= 0) ::close(sink);
    if (!path.empty()) ::unlink(path.c_str());
    client.reset();
    return Cost{};
  };
  if (toFile) {
    // Ours makes its file in the turn too.
    path = (std::filesystem::temp_directory_path() / "zemra-bench-baseline-XXXXXX").string();
    sink = mkstemp(path.data());
    if (sink < 0) {
      path.clear();
      return fail();
    }
  }
  // Into a file, ours starts from the name alone and fetches the object's
  // record first: so does the minimal client.
  if (toFile && !client->roundTrip(bench_support::MinimalClient::kRecord, kDocumentId)) return fail();
  const long long got = client->download(kDocumentId, sink, readSize, pieceSize);
  if (got != static_cast<long long>(kDocumentBytes)) return fail();
  if (sink >= 0) ::close(sink);
  const Cost cost = watch.stop();
  if (!path.empty()) ::unlink(path.c_str());
  return cost;
}

// Turns of several downloads a side: one download takes 3-5 ms, so a
// single scheduler hiccup would decide a turn of one. In each turn both
// sides download kSlices times, one download each in alternation, the
// side going first alternating too, so a burst of load lands on both
// sides of a turn alike and each side's turn lasts 50 ms or more.
//
// The ratio is taken in processor time (user and system, this process):
// the body is in the kernel's hands from the start, so what a client adds
// to a download is the work it does per byte (system calls, copies,
// writing the file); its waits are for the peer's process to be scheduled,
// which measures the machine rather than the client. Wall time is reported
// beside it ("ours_wall_ms", "minimal_wall_ms") so that a client waiting
// where it need not would still show, and so is the peer's processor time
// during each side's downloads. One download a side goes untimed first.
constexpr int kTurns = 15;
constexpr int kSlices = 16;

template <class Ours, class Theirs>
void sideBySide(benchmark::State& state, Ours ours, Theirs theirs) {
  bench_support::TurnLog cpu, wall, peerCpu;
  // Untimed first: each side's first download pays for its buffers and the
  // peer's first answer.
  if (!ours().ok || !theirs().ok) return state.SkipWithError("a download failed before the turns");
  for (auto _ : state) {
    for (int t = 0; t < kTurns; ++t) {
      Cost a, b;
      for (int s = 0; s < kSlices; ++s) {
        const bool oursFirst = (t + s) % 2 == 0;
        for (int side = 0; side < 2; ++side) {
          const bool isOurs = (side == 0) == oursFirst;
          const Cost c = isOurs ? ours() : theirs();
          if (!c.ok) {
            state.SkipWithError(isOurs ? "our download failed" : "the minimal client's download failed");
            return;
          }
          Cost& sum = isOurs ? a : b;
          sum.cpu += c.cpu;
          sum.wall += c.wall;
          sum.peer += c.peer;
        }
      }
      cpu.Add(a.cpu / kSlices, b.cpu / kSlices);
      wall.Add(a.wall / kSlices, b.wall / kSlices);
      peerCpu.Add(a.peer / kSlices, b.peer / kSlices);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(kDocumentBytes) * kTurns * kSlices * 2);
  state.counters["turns"] = kTurns;
  state.counters["downloads_per_turn"] = kSlices;
  const bench_support::Alternation c = cpu.Result(true), w = wall.Result(true), p = peerCpu.Result(true);
  if (!c.ok || !w.ok) return;
  if (p.ok && p.ours > 0 && p.theirs > 0) {
    state.counters["peer_ms_beside_ours"] = p.ours * 1e3;
    state.counters["peer_ms_beside_minimal"] = p.theirs * 1e3;
  }
  state.counters["ours_ms"] = c.ours * 1e3;
  state.counters["minimal_ms"] = c.theirs * 1e3;
  state.counters["ours_wall_ms"] = w.ours * 1e3;
  state.counters["minimal_wall_ms"] = w.theirs * 1e3;
  bench_support::ReportRatio(state, "ratio_to_minimal", c.ratio);
}

Ref<KXObject> openDocument(benchmark::State& state) {
  InstallObjectFactory();
  if (peer().port() == 0) {
    state.SkipWithError("the reference peer did not start");
    return Ref<KXObject>();
  }
  const std::string address = "korvex://127.0.0.1:" + std::to_string(peer().port()) + "/";
  const Ref<Store> store = openStore(address.c_str(), Ref<Store>());
  Ref<KXObject> big = store ? fetchObject("0x00000020", store) : Ref<KXObject>();
  if (!big) state.SkipWithError("no session or no document");
  return big;
}

// openRequest, readRequest in chunks of range(0) bytes, closeRequest.
void BM_SessionDownload(benchmark::State& state) {
  const Ref<KXObject> big = openDocument(state);
  if (!big) return;
  const Ref<Store> store = big->getStore();
  std::vector<char> buffer(static_cast<size_t>(state.range(0)));
  const auto ours = [&] {
    const Stopwatch watch;
    StoreEntry* entry = store->openRequest(big, kRequestRead, nullptr, "");
    if (!entry) return Cost{};
    size_t got = 0;
    for (;;) {
      const int n = store->readRequest(entry, buffer.data(), static_cast<int>(buffer.size()));
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    store->closeRequest(entry);
    return got == kDocumentBytes ? watch.stop() : Cost{};
  };
  // The fastest plain way to hand a caller small pieces reads the socket
  // in large blocks and copies the pieces out, as ours does; a socket read
  // per small piece costs a system call each. Large pieces are read
  // straight into the caller's buffer, by both.
  const bool readAhead = buffer.size() < static_cast<size_t>(KxBodyReader::kDirectRead);
  sideBySide(state, ours, [&] {
    return readAhead ? baselineFetch(false, KxBodyReader::kReadAhead, buffer.size())
                     : baselineFetch(false, buffer.size());
  });
}
BENCHMARK(BM_SessionDownload)->Arg(8192)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// DownloadToFile: the whole path into a temporary file of the file cache.
void BM_DownloadToFile(benchmark::State& state) {
  if (!openDocument(state)) return;
  const auto ours = [] {
    // A fresh object each time, outside the timed part: a loaded document
    // would answer with the file it has.
    ClearObjectCache();
    const Stopwatch watch;
    CString file;
    if (!DownloadToFile("0x00000020", file)) return Cost{};
    const Cost cost = watch.stop();
    std::string path = file.c_str();
    if (path.size() > 2 && path[1] == ':') path = path.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return cost;
  };
  sideBySide(state, ours, [] { return baselineFetch(true); });
}
BENCHMARK(BM_DownloadToFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline itself: the minimal client fetching the document from the
// same peer, into a file or not.
void BM_Baseline(benchmark::State& state) {
  size_t total = 0;
  for (auto _ : state) {
    if (!baselineFetch(state.range(0) != 0).ok) {
      state.SkipWithError("baseline fetch failed");
      return;
    }
    total += kDocumentBytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_Baseline)->Arg(0)->Arg(1)->ArgName("to_file")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
