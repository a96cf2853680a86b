/*
 * Encodes raw pixels as PNG through stb_image_write, either straight to a path or into a byte
 * vector, and reports failure as false or as an empty vector.
 */
#include "platform/image_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace knotwork::platform {

bool WritePngFile(const std::string& path, int width, int height, int channels, const uint8_t* pixels) {
  // Rows must be packed without padding: 100 pixels of 3 channels give a stride of 300 bytes.
  return stbi_write_png(path.c_str(), width, height, channels, pixels, width * channels) != 0;
}

std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* p = static_cast<uint8_t*>(data);
        v->insert(v->end(), p, p + size);
      },
      &out, width, height, channels, pixels, width * channels);
  return out;
}

}  // namespace knotwork::platform
