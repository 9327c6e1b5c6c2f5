// pakfolder FOLDER OUTPUT.pak: packs every file under FOLDER into a pak file,
// each named by its path relative to FOLDER (a symlink to a file by its own
// path there), but for OUTPUT.pak itself and the temporary files killed
// writes of it left beside it. Exits 1, naming the file, when one cannot be
// packed whole; the pak that was there is kept.
#include "game/GAPAK/PakWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: %s FOLDER OUTPUT.pak\n"
                 "packs every file under FOLDER, each named by its path there (a symlink to\n"
                 "a file too; symlinked folders are left out), but for OUTPUT.pak itself and\n"
                 "the temporary files of its writes beside it (.OUTPUT.pak.XXXXXX)\n",
                 argv[0]);
    return 2;
  }
  std::string error;
  if (!PackFolder(argv[1], argv[2], error)) {
    std::fprintf(stderr, "pakfolder: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
