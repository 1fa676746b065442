// Telling the user that a picture which was loaded could not be drawn, so
// that a picture never stays blank without a word.
#pragma once

#include "win/types.h"

// Shows the box "Picture cannot be drawn (W x H pixels)".
void TellPictureNotDrawn(LONG width, LONG height);

// Remembers whether a picture's failed draw was told: a picture that cannot
// be drawn fails on every repaint, and is told about once.
class DrawFailureNote {
 public:
  // Tells the failure unless it was told already.
  void Tell(LONG width, LONG height) {
    if (told_) return;
    told_ = true;  // before the box: a repaint under the box tells nothing
    TellPictureNotDrawn(width, height);
  }
  // The picture changed: a failure of the new one is told again.
  void Forget() { told_ = false; }

 private:
  bool told_ = false;
};
