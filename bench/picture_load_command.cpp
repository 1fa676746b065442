// `picture_load DEPTH FILE...`: each file read through the text view's
// picture loader, as the client reads a document's picture, for a screen
// DEPTH bits deep (4, 8 or 24): the format told by format.dat, BMP and XBM
// read by Pixolt, every other format by the plug-in format.dat names. The
// magic table and the plug-ins are looked up in the current directory, the
// loader's home directory when no settings say otherwise. Prints each
// picture's size as the loader made it (or "refused"), so that a file's
// time and memory can be measured by a program that does nothing else
// (/usr/bin/time -v).
#include <cstdio>
#include <cstdlib>

#include "layout/pictures/picture_loader.h"
#include "win/kernel.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: picture_load DEPTH FILE...\n");
    return 2;
  }
  PictureSettings::ForgetForTests(std::atoi(argv[1]));
  int refused = 0;
  for (int i = 2; i < argc; ++i) {
    HGLOBAL dib = PictureLoader::LoadFile(argv[i]);
    const auto* h = dib ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
    if (h) {
      std::printf("%s: %ld x %ld at %d bits\n", argv[i], static_cast<long>(h->biWidth), static_cast<long>(h->biHeight),
                  h->biBitCount);
      GlobalUnlock(dib);
      GlobalFree(dib);
    } else {
      std::printf("%s: refused\n", argv[i]);
      ++refused;
    }
  }
  return refused ? 1 : 0;
}
