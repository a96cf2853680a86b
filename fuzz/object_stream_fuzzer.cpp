// libFuzzer target: the object stream reader, the typed records built on it,
// the designer's JSON printer and the writer, on arbitrary bytes.
//   cmake --preset fuzz && cmake --build --preset fuzz --target object_stream_fuzzer
//   build/fuzz/fuzz/object_stream_fuzzer fuzz/corpus/object_stream
#include <cstddef>
#include <cstdint>

#include "object_stream_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  knotwork::fuzz::CheckObjectStream({data, size});
  return 0;
}
