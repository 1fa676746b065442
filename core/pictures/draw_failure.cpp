#include "core/pictures/draw_failure.h"

#include <cstdio>

#include "framework/app_services.h"
#include "win/user.h"

void TellPictureNotDrawn(LONG width, LONG height) {
  char text[96];
  std::snprintf(text, sizeof text, "Picture cannot be drawn (%ld x %ld pixels)", static_cast<long>(width),
                static_cast<long>(height));
  AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
