#pragma once
// PNG output for screenshots and the build's generated app icons.
#include <cstdint>
#include <string>
#include <vector>

namespace knotwork::platform {

// Rows top to bottom, `channels` bytes per pixel (3 or 4).
bool WritePngFile(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
// The same, encoded in memory.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const uint8_t* pixels);

}  // namespace knotwork::platform
