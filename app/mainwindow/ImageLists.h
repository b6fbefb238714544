#pragma once
// The main window's two image lists, drawn at start. ImageList1 serves the device tree
// and the report list (0 frequency point, 47 online, 48 offline; 1-4, 7, 9, 11 the alarm
// kinds); ImageList2 is handed to the device pages and holds the status bar's sound icon
// (8 sound on, 9 sound off).
#include "DEVFRAME/DevFrame.h"

constexpr int kImageListSize = 16;  // width and height of every image
constexpr int kImageList1Count = 49;
constexpr int kImageList2Count = 10;
constexpr int kImageSoundOn = 8;
constexpr int kImageSoundOff = 9;

TImageList MakeImageList1();
TImageList MakeImageList2();
