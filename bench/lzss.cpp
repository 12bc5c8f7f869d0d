// Decoding VTL1 blocks (every asset load), reading archive members, and the
// offline encoder, beside a plain copy of the same output size.
#include "media/lzss.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/beside.h"
#include "media/pak.h"
#include "platform/system.h"

namespace {

// Both the generated input and the decode output are exactly this size, 1,048,576 bytes, so the
// decoder fills a buffer of the uncompressed length.
constexpr size_t kSize = 1 << 20;

// About 1 MB of text, zero runs and a little noise, like pictures and scripts.
std::vector<uint8_t> MixedInput() {
  std::vector<uint8_t> b;
  // A fixed seed makes every run pack the same bytes, so the times and the ratio counter stay
  // comparable between runs.
  std::mt19937 gen(11);
  const std::string text = "The guard at the east gate says the pass is closed until spring. ";
  while (b.size() < kSize) {
    // Each insert appends the sentence from one of its first 20 characters to its end, giving
    // repeated text at shifting offsets.
    for (int i = 0; i < 20; ++i) b.insert(b.end(), text.begin() + gen() % 20, text.end());
    // A run of 300 to 2299 copies of one byte valued 0 to 3.
    b.insert(b.end(), 300 + gen() % 2000, static_cast<uint8_t>(gen() % 4));
    for (int i = 0; i < 200; ++i) b.push_back(static_cast<uint8_t>(gen()));
  }
  // The loop overshoots on its last pass, so the buffer is trimmed back to exactly kSize.
  b.resize(kSize);
  return b;
}

// A scratch working directory for the files the coder reads.
struct Scratch {
  Scratch() {
    char pattern[] = "/tmp/oskavind-bench-XXXXXX";
    // mkdtemp rewrites the pattern in place; assigning to dir copies it out before the stack array
    // dies.
    dir = mkdtemp(pattern);
    old = std::filesystem::current_path();
    // Relative names such as "input.bin" and the archive members then land in the scratch
    // directory.
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    // The old directory is restored before remove_all, so the process is not left inside a deleted
    // directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::filesystem::path old;
};

void WriteFile(const char* path, const std::vector<uint8_t>& b) {
  FILE* f = std::fopen(path, "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& input) {
  WriteFile("input.bin", input);
  uint8_t* block = LzssCompressToMemory("input.bin");
  // The output size is read right after the call, before any other compression can replace it, and
  // the block is copied so it can be freed at once.
  std::vector<uint8_t> packed(block, block + LzssGetLastOutputSize());
  PlatFree(block);
  return packed;
}

void BM_LzssDecode(benchmark::State& state) {
  Scratch scratch;
  const std::vector<uint8_t> packed = Packed(MixedInput());
  std::vector<uint8_t> out(kSize), copy(kSize, 1);
  // Beside a memcpy of the decoded size into the same output block.
  TimeBeside(state, "x_memcpy", 25, Memcpy(out.data(), copy.data(), kSize), [&] {
    // The packed block starts with a header; only the payload after LZSS_HEADER_SIZE goes to the
    // decoder.
    LzssDecode(out.data(), kSize, packed.data() + LZSS_HEADER_SIZE, packed.size() - LZSS_HEADER_SIZE);
    benchmark::DoNotOptimize(out.data());
  });
  state.SetBytesProcessed(state.iterations() * kSize);
  // Packed size over input size, for example 262,144 packed bytes gives 0.25.
  state.counters["ratio"] = static_cast<double>(packed.size()) / kSize;
}
// With UseManualTime the reported time is whatever TimeBeside sets for each iteration.
BENCHMARK(BM_LzssDecode)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kSize, 1), b(kSize);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kSize);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_LzssEncode(benchmark::State& state) {
  Scratch scratch;
  WriteFile("input.bin", MixedInput());
  // The input file is reread and compressed on each iteration, so the file read is part of the
  // timed cost.
  for (auto _ : state) PlatFree(LzssCompressToMemory("input.bin"));
  state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_LzssEncode)->Unit(benchmark::kMillisecond);

// 200 member reads from an archive of 500 small compressed members.
void BM_PakRead200(benchmark::State& state) {
  Scratch scratch;
  std::vector<std::string> names;
  const std::vector<uint8_t> input = MixedInput();
  for (int i = 0; i < 500; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "M%d.CGR", i);
    names.push_back(name);
    // Member i holds 2000 bytes from offset i*1000, so neighbours share 1000 bytes; the last ends
    // at 501,000, inside the input.
    WriteFile(names.back().c_str(), std::vector<uint8_t>(input.begin() + i * 1000, input.begin() + i * 1000 + 2000));
  }
  std::vector<const char*> list;
  // These pointers point into names, which must not grow or change while list is used.
  for (const std::string& n : names) list.push_back(n.c_str());
  PakBuild("BENCH.PAK", list.data(), 500);
  for (auto _ : state)
    for (int i = 0; i < 200; ++i) PlatFree(PakReadFile("BENCH.PAK", list[(i * 7) % 500], nullptr));
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_PakRead200)->Unit(benchmark::kMillisecond);

}  // namespace
