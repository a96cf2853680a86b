// Level files: encoding and decoding a 1,000-knot level (10 x 10 x 10 knots,
// six neighbours each, coloured in lines of ten), in memory and on disk.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "model/knot_list_save_system.h"
#include "model/knot_list_stream.h"

namespace knotwork {
namespace {

KnotLIst Level1000() {
  constexpr int n = 10;
  auto id = [](int x, int y, int z) { return x + n * (y + n * z); };
  KnotLIst l;
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        l.knots.push_back(Vector3(x * 1.1f, y * 1.1f, z * 1.1f) - Vector3(4.95f));
        std::vector<int> row;
        if (x + 1 < n) row.push_back(id(x + 1, y, z));
        if (x > 0) row.push_back(id(x - 1, y, z));
        if (y + 1 < n) row.push_back(id(x, y + 1, z));
        if (y > 0) row.push_back(id(x, y - 1, z));
        if (z + 1 < n) row.push_back(id(x, y, z + 1));
        if (z > 0) row.push_back(id(x, y, z - 1));
        l.connections.push_back(row);
        l.colors.push_back(1 + y + n * z);          // each row of ten knots one colour
        l.direction.push_back(x + 1 < n ? 0 : -1);  // drawn along +x
      }
  return l;
}

void BM_WriteLevel1000(benchmark::State& state) {
  const KnotLIst l = Level1000();
  for (auto _ : state) benchmark::DoNotOptimize(Serialize(l));
  state.counters["bytes"] = static_cast<double>(Serialize(l).size());
}
BENCHMARK(BM_WriteLevel1000)->Unit(benchmark::kMicrosecond);

void BM_ReadLevel1000(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Serialize(Level1000());
  for (auto _ : state) benchmark::DoNotOptimize(KnotListSaveSystem::LoadKnotList(bytes));
}
BENCHMARK(BM_ReadLevel1000)->Unit(benchmark::kMicrosecond);

// The object graph alone, without building the knot list from it.
void BM_ReadLevel1000Graph(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Serialize(Level1000());
  for (auto _ : state) benchmark::DoNotOptimize(ReadObjectStream(bytes));
}
BENCHMARK(BM_ReadLevel1000Graph)->Unit(benchmark::kMicrosecond);

// Copying a knot list through a stream, as a solver may do per solution.
void BM_CopyThroughStream1000(benchmark::State& state) {
  const KnotLIst l = Level1000();
  for (auto _ : state) benchmark::DoNotOptimize(Deserialize<KnotLIst>(Serialize(l)));
}
BENCHMARK(BM_CopyThroughStream1000)->Unit(benchmark::kMicrosecond);

// With the file system: the read includes open and read; the save includes
// the temporary file, its flush to disk and the rename.
void BM_LoadLevel1000FromFile(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "knotwork_bench_level").string();
  KnotListSaveSystem::SaveKnotList(path, Level1000());
  for (auto _ : state) benchmark::DoNotOptimize(KnotListSaveSystem::LoadKnotList(path));
  std::filesystem::remove(path + ".bytes");
}
BENCHMARK(BM_LoadLevel1000FromFile)->Unit(benchmark::kMicrosecond);

void BM_SaveLevel1000ToFile(benchmark::State& state) {
  const std::string path = (std::filesystem::temp_directory_path() / "knotwork_bench_level_save").string();
  const KnotLIst l = Level1000();
  for (auto _ : state) KnotListSaveSystem::SaveKnotList(path, l);
  std::filesystem::remove(path + ".bytes");
}
BENCHMARK(BM_SaveLevel1000ToFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace knotwork

BENCHMARK_MAIN();
