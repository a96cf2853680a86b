// Replays the object stream fuzzer's corpus (fuzz/corpus/object_stream):
// every input it ever kept must still meet the fuzzer's checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/file_store.h"
#include "object_stream_fuzz_body.h"

namespace knotwork {
namespace {

TEST(FuzzCorpus, EveryInputMeetsTheReadersPromises) {
  const std::filesystem::path dir = std::filesystem::path(KNOTWORK_SOURCE_DIR) / "fuzz/corpus/object_stream";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::vector<uint8_t> bytes = file_store::ReadAll(entry.path());
    EXPECT_NO_THROW(fuzz::CheckObjectStream(bytes)) << entry.path().filename();
    ++count;
  }
  EXPECT_GT(count, 10u) << "the corpus is missing";
}

}  // namespace
}  // namespace knotwork
