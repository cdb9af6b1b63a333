// SPDX-License-Identifier: MIT
// Prints implode sizes (ours against StormLib, 4 KB dictionary, plain literals) per corpus file,
// then measures explode throughput of both decoders on the same StormLib streams.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "dcl/explode.h"
#include "dcl/implode.h"
#include "tests/dcl/corpus.h"
#include "tests/dcl/storm_peer.h"

namespace {

// Compares two decoders on the same StormLib streams and times our encoder, after a size table for
// the corpus. The streams are built once, on the first use of samples(), and shared by the
// benchmarks from then on. Each explode benchmark counts its throughput in original bytes, so the
// rates can be set against each other. RatioReporter keeps these rates by benchmark name, and
// main() looks two of them up by the same names once the runs are over.
struct Sample {
  std::vector<uint8_t> original;
  std::vector<uint8_t> stream;  // StormLib's stream, decoded by both
};

std::vector<Sample>& samples() {
  static std::vector<Sample> s = [] {
    std::vector<Sample> out;
    for (const auto& f : dcl_test::make_corpus()) {
      out.push_back(
          {f.bytes, dcl_test::storm_implode(f.bytes.data(), f.bytes.size(), 4096, false)});
    }
    return out;
  }();
  return s;
}

std::size_t corpus_bytes() {
  std::size_t n = 0;
  for (const auto& s : samples()) n += s.original.size();
  return n;
}

void discard(const uint8_t*, std::size_t, void*) {}

// Borrows the stream, which must outlive the decode. The position only moves forward, so each
// decode needs a fresh Reader.
struct Reader {
  const std::vector<uint8_t>* in;
  std::size_t pos;
};

// Hands out at most what is left, then 0 at the end: a 10,000-byte stream asked for 4096 at a time
// gives 4096, 4096, 1808 and 0.
std::size_t read_stream(uint8_t* buf, std::size_t size, void* ctx) {
  auto& r = *static_cast<Reader*>(ctx);
  const std::size_t n = std::min(size, r.in->size() - r.pos);
  std::copy_n(r.in->data() + r.pos, n, buf);
  r.pos += n;
  return n;
}

void BM_ExplodeOurs(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& s : samples()) {
      Reader r{&s.stream, 0};
      benchmark::DoNotOptimize(dcl::explode(read_stream, discard, &r));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_ExplodeOurs);

void BM_ExplodeStormLib(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const auto& s : samples()) {
      out.clear();  // the peer's sink appends; ours above discards, which costs less
      benchmark::DoNotOptimize(dcl_test::storm_explode(s.stream.data(), s.stream.size(), out));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_ExplodeStormLib);

// Collects the output in a vector as the StormLib run does, so both carry a storage cost. The
// ratio printed at the end does not use this run.
void BM_ExplodeOursToVector(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const auto& s : samples()) {
      out.clear();
      benchmark::DoNotOptimize(dcl::explode_buffer(s.stream.data(), s.stream.size(), out));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus_bytes()));
}
BENCHMARK(BM_ExplodeOursToVector);

void BM_ImplodeOurs2MB(benchmark::State& state) {
  std::vector<uint8_t> big;
  // Repeats the corpus until 2 MiB are reached, which needs at least one byte in it for the loop
  // to end. The resize then cuts the input to exactly 2,097,152 bytes.
  while (big.size() < (2u << 20)) {
    for (const auto& s : samples()) big.insert(big.end(), s.original.begin(), s.original.end());
  }
  big.resize(2u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(dcl::implode(big.data(), big.size()).size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * big.size()));
}
BENCHMARK(BM_ImplodeOurs2MB)->Unit(benchmark::kMillisecond);

// Keeps each run's throughput so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rate;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // The counter exists only for benchmarks that call SetBytesProcessed; a name reported again
      // overwrites its earlier rate.
      const auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) rate[r.benchmark_name()] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void print_sizes() {
  std::printf("%-20s %10s %10s %10s %8s\n", "file", "bytes", "ours", "stormlib", "ours/sl");
  std::size_t all = 0, ours_total = 0, theirs_total = 0;
  for (const auto& f : dcl_test::make_corpus()) {
    const std::size_t ours = dcl::implode(f.bytes.data(), f.bytes.size()).size();
    const std::size_t theirs =
        dcl_test::storm_implode(f.bytes.data(), f.bytes.size(), 4096, false).size();
    std::printf("%-20s %10zu %10zu %10zu %8.4f\n", f.name.c_str(), f.bytes.size(), ours, theirs,
                static_cast<double>(ours) / static_cast<double>(theirs));
    all += f.bytes.size();
    ours_total += ours;
    theirs_total += theirs;
  }
  // The total ratio comes from the summed sizes, so large files weigh more than small ones. Below
  // 1 our streams are the smaller: 900 against 1000 bytes prints 0.9000.
  std::printf("%-20s %10zu %10zu %10zu %8.4f\n\n", "total", all, ours_total, theirs_total,
              static_cast<double>(ours_total) / static_cast<double>(theirs_total));
}

}  // namespace

int main(int argc, char** argv) {
  print_sizes();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark left out by a filter has no entry, so the lookup yields 0 and the ratio line is
  // skipped.
  const double ours = reporter.rate["BM_ExplodeOurs"];
  const double theirs = reporter.rate["BM_ExplodeStormLib"];
  if (ours > 0 && theirs > 0) {
    std::printf("\nexplode throughput: ours %.1f MB/s, StormLib %.1f MB/s, ratio %.2f\n",
                ours / 1e6, theirs / 1e6, ours / theirs);
  }
  benchmark::Shutdown();
  return 0;
}
