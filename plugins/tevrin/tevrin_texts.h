// The TIFF plug-in's messages (German, as the plug-in speaks, in Windows-1252,
// as the window layer draws them) and caption.
#pragma once

namespace tevrin {

inline constexpr const char* kCaption = "Tevrin.DLL";

namespace text {
inline constexpr const char* kCannotOpen = "TIFF-Datei nicht lesbar!";
inline constexpr const char* kReadError = "Fehler beim Lesen der TIFF-Datei!";
inline constexpr const char* kNoMemoryFile = "Zu wenig Speicher f\xFCr TIFF-Datei vorhanden!";
inline constexpr const char* kByteOrder = "Falsche Byte-Reihenfolge!\nKeine TIFF-Datei!";
inline constexpr const char* kMagic = "Falsche TIFF-Kennung!";
inline constexpr const char* kNoIfd = "Kein IFD-Eintrag!";
inline constexpr const char* kNoData = "TIFF-Datenbereich ist nicht vorhanden!";
inline constexpr const char* kFax3 = "Gruppe 3 Fax-Format wird nicht unterst\xFCtzt!";
inline constexpr const char* kFax4 = "Gruppe 4 Fax-Format wird nicht unterst\xFCtzt!";
inline constexpr const char* kJpeg = "JPEG-Format wird nicht unterst\xFCtzt!";
inline constexpr const char* kFillOrder = "Dieser Datenaufbau (Fillorder != 1) wird nicht unterst\xFCtzt!";
inline constexpr const char* kPlanar = "Die Aufteilung in Farbebenen wird nicht unterst\xFCtzt!";
inline constexpr const char* kExtraSamples = "ExtraSamples werden nicht unterst\xFCtzt!";
inline constexpr const char* kTiled = "Dieser Bildaufbau (Tiled Image) wird nicht unterst\xFCtzt!";
inline constexpr const char* kMask = "Transparenzmasken-Farbformat wird nicht unterst\xFCtzt!";
inline constexpr const char* kCmyk = "CMYK-Farbformat wird nicht unterst\xFCtzt!";
inline constexpr const char* kYCbCr = "YCbCr-Farbformat wird nicht unterst\xFCtzt!";
inline constexpr const char* kLab = "CIE L*a*b*-Farbformat wird nicht unterst\xFCtzt!";
inline constexpr const char* kColorModel = "Falsches Farbformat in der TIFF-Datei!";
inline constexpr const char* kNoMemoryDib = "Zu wenig Speicher f\xFCr DIB vorhanden!";
// A picture beyond the pictures' budget: its width and height.
inline constexpr const char* kTooLarge = "Bild zu gro\xDF (%s x %s Pixel)!";
inline constexpr const char* kCcitt = "CCITT-Komprimierung wird nicht unterst\xFCtzt!";
inline constexpr const char* kUnknownCompression = "Unbekanntes Komprimierungsformat!";
inline constexpr const char* kDecodeError = "Fehler beim Dekodieren der TIFF-Datei!";
inline constexpr const char* kBadLzwCode = "Ung\xFCltiger LZW-Code %d!";
inline constexpr const char* kNoMemoryDecode = "Zu wenig Speicher f\xFCr die Dekomprimierung vorhanden!";
inline constexpr const char* kNoMemoryLzw =
    "Zu wenig Speicher f\xFCr LZW-Pr\xE4"
    "fixtabelle vorhanden!";
// Writer.
inline constexpr const char* kNoDib = "Keine DIB vorhanden!";
inline constexpr const char* kOs2 = "Keine Unterst\xFCtzung f\xFCr OS/2-Bitmap!";
inline constexpr const char* kRleError = "Fehler in RLE-Bitmap!";
inline constexpr const char* kColored1Bit = "1-Bit-DIB enth\xE4lt Farben!\nEs wird eine 4-Bit-TIFF-Grafik erzeugt!";
inline constexpr const char* kBitmapError = "Fehler in Bitmap!";
inline constexpr const char* kCannotCreate = "TIFF-Datei konnte nicht erzeugt werden!";
inline constexpr const char* kWriteError = "Fehler beim Schreiben der TIFF-Datei";
inline constexpr const char* kHeaderWriteError = "Fehler beim Schreiben der TIFF-Datei!";
inline constexpr const char* kNoMemoryConvert = "Zu wenig Speicher f\xFCr TIFF-Konvertierung vorhanden!";
}  // namespace text

}  // namespace tevrin
