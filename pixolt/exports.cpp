// The library's export table: names and ordinals for callers that bind at
// run time (GetProcAddress(lib, MAKEINTRESOURCE(n))).
#include "pixolt.h"
#include "win/module.h"

ZEMRA_EXPORTS({PIXOLT_ORD_WEP, "WEP", WEP}, {PIXOLT_ORD_GetDIBWidth, "GetDIBWidth", GetDIBWidth},
              {PIXOLT_ORD_GetDIBHeight, "GetDIBHeight", GetDIBHeight},
              {PIXOLT_ORD_GetDIBBitPerPixel, "GetDIBBitPerPixel", GetDIBBitPerPixel},
              {PIXOLT_ORD_GetColorsInPalette, "GetColorsInPalette", GetColorsInPalette},
              {PIXOLT_ORD_CreateDIBPalette, "CreateDIBPalette", CreateDIBPalette},
              {PIXOLT_ORD_DrawDIB, "DrawDIB", DrawDIB}, {PIXOLT_ORD_StretchDIB, "StretchDIB", StretchDIB},
              {PIXOLT_ORD_DrawDDB, "DrawDDB", DrawDDB}, {PIXOLT_ORD_StretchDDB, "StretchDDB", StretchDDB},
              {PIXOLT_ORD_IsBMPFile, "IsBMPFile", IsBMPFile}, {PIXOLT_ORD_ReadDIB, "ReadDIB", ReadDIB},
              {PIXOLT_ORD_WriteDIB, "WriteDIB", WriteDIB}, {PIXOLT_ORD_DIBtoDDB, "DIBtoDDB", DIBtoDDB},
              {PIXOLT_ORD_DDBtoDIB, "DDBtoDIB", DDBtoDIB}, {PIXOLT_ORD_CopyDIB, "CopyDIB", CopyDIB},
              {PIXOLT_ORD_CropDIB, "CropDIB", CropDIB}, {PIXOLT_ORD_RLEtoDIB, "RLEtoDIB", RLEtoDIB},
              {PIXOLT_ORD_GrayDIB, "GrayDIB", GrayDIB}, {PIXOLT_ORD_ReduceColors, "ReduceColors", ReduceColors},
              {PIXOLT_ORD_DIBGetVersion, "DIBGetVersion", DIBGetVersion},
              {PIXOLT_ORD_SmallSizeDIB, "SmallSizeDIB", SmallSizeDIB}, {PIXOLT_ORD_DIB1To4, "DIB1To4", DIB1To4},
              {PIXOLT_ORD_DIB1To8, "DIB1To8", DIB1To8}, {PIXOLT_ORD_DIB1To24, "DIB1To24", DIB1To24},
              {PIXOLT_ORD_DIB4To8, "DIB4To8", DIB4To8}, {PIXOLT_ORD_DIB4To24, "DIB4To24", DIB4To24},
              {PIXOLT_ORD_DIB8To24, "DIB8To24", DIB8To24}, {PIXOLT_ORD_DIB4To1, "DIB4To1", DIB4To1},
              {PIXOLT_ORD_DIB8To1, "DIB8To1", DIB8To1}, {PIXOLT_ORD_DIB8To4, "DIB8To4", DIB8To4},
              {PIXOLT_ORD_DIB24To1, "DIB24To1", DIB24To1}, {PIXOLT_ORD_DIB24To4, "DIB24To4", DIB24To4},
              {PIXOLT_ORD_DIB24To8, "DIB24To8", DIB24To8}, {PIXOLT_ORD_ReduceIT, "ReduceIT", ReduceIT},
              {PIXOLT_ORD_ReadXbm, "ReadXbm", ReadXbm}, {PIXOLT_ORD_ReadMemDIB, "ReadMemDIB", ReadMemDIB},
              {PIXOLT_ORD_ReadMemXbm, "ReadMemXbm", ReadMemXbm},
              {PIXOLT_ORD_ReadMemDIBEx, "ReadMemDIBEx", ReadMemDIBEx},
              {PIXOLT_ORD_DlgConversion, "DlgConversion", DlgConversion})
