// The event interpreter: a million instructions run in passes of a thousand,
// and label seeks over a 64 KB script, beside a plain copy of 64 KB.
#include "event/script.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

constexpr size_t kScriptSize = 64 * 1024;
constexpr int kPassLength = 1000;
constexpr int kPasses = 1000;

// Writes a script into a scratch "DATA\EVENT\SCR\" and loads it.
struct ScriptFile {
  explicit ScriptFile(const std::vector<uint8_t>& bytes) {
    char pattern[] = "/tmp/oskavind-bench-XXXXXX";
    dir = mkdtemp(pattern);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories("DATA/EVENT/SCR");
    FILE* f = std::fopen("DATA/EVENT/SCR/B.VSR", "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EvtLoadScript("B.VSR");
  }
  ~ScriptFile() {
    EvtFreeScript();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::filesystem::path old;
};

// Label 0: an endless loop whose body is 998 register sets and a frame wait,
// so that every pass runs a thousand instructions.
std::vector<uint8_t> PassScript() {
  std::vector<uint8_t> s = {0xFE, 0x00, 0xF0, 0x00};
  for (int i = 0; i < kPassLength - 2; ++i) s.insert(s.end(), {0x02, static_cast<uint8_t>(i), 0x01});
  s.insert(s.end(), {0x00, 0x01, 0xF1});
  return s;
}

void BM_Passes(benchmark::State& state) {
  ScriptFile file(PassScript());
  for (auto _ : state) {
    for (int i = 0; i < kPasses; ++i) benchmark::DoNotOptimize(EvtRun());
  }
  state.SetItemsProcessed(state.iterations() * kPasses * kPassLength);
  gEvtScript.LoopDepth = 0;
}
BENCHMARK(BM_Passes)->Unit(benchmark::kMillisecond);

// 64 KB of register sets with the wanted label at the very end.
void BM_Seek(benchmark::State& state) {
  std::vector<uint8_t> s = {0xFE, 0x00};
  while (s.size() < kScriptSize - 3) s.insert(s.end(), {0x02, 0x01, 0x01});
  s.insert(s.end(), {0xFE, 0xC8, 0xFF});
  ScriptFile file(s);
  for (auto _ : state) benchmark::DoNotOptimize(EvtSeekLabel(0xC8));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(s.size()));
}
BENCHMARK(BM_Seek);

void BM_Memcpy64K(benchmark::State& state) {
  std::vector<uint8_t> from(kScriptSize, 1), to(kScriptSize);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScriptSize);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kScriptSize));
}
BENCHMARK(BM_Memcpy64K);

}  // namespace
