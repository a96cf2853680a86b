// Writes the installable app's icons into the folder given as the argument;
// the browser build runs it while building.
#include <cstdio>
#include <string>

#include "platform/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: app_icons OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string dir = argv[1];
  using knotwork::platform::DrawAppIcon;
  bool ok = DrawAppIcon(192, false).WritePng(dir + "/icon-192.png");
  ok = DrawAppIcon(512, false).WritePng(dir + "/icon-512.png") && ok;
  ok = DrawAppIcon(512, true).WritePng(dir + "/icon-maskable-512.png") && ok;
  if (!ok) std::fprintf(stderr, "app_icons: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
