// fuzz-libs: zemra_platform
//
// Input: one byte naming the type of the selection another program answered
// with (even: UTF8_STRING, odd: STRING, that is ISO 8859-1), then its bytes.
// What must hold: the client's text ends before the first NUL of the bytes,
// holds no NUL, and every line ends in CR LF; at most two bytes come out for
// each byte in; and the text, offered back to other programs in either form
// and taken again, is itself again, but for carriage returns before a line
// end and, in ISO 8859-1, for the characters it lacks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "display/clipboard_text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void CheckClientText(const std::string& text, std::string_view bytes) {
  const std::size_t nul = bytes.find('\0');
  const std::size_t used = nul == std::string_view::npos ? bytes.size() : nul;
  check(text.size() <= 2 * used);
  check(text.find('\0') == std::string::npos);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') check(i > 0 && text[i - 1] == '\r');
}

// Without the carriage returns that stand before a line feed: offered to
// other programs, "\r\r\n" is a CR and a line end, which comes back as
// one line end.
std::string Lines(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && text.find_first_not_of('\r', i) != std::string::npos &&
          text[text.find_first_not_of('\r', i)] == '\n'))
      out += text[i];
  return out;
}

// ISO 8859-1 lacks what Windows-1252 puts at 0x80-0x9F: those characters
// come back as '?'.
std::string AsLatin1(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) c = '?';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool utf8 = (data[0] & 1) == 0;
  const std::string text =
      utf8 ? win::display::ClipboardTextFromUtf8(bytes) : win::display::ClipboardTextFromLatin1(bytes);
  CheckClientText(text, bytes);

  const std::string out8 = win::display::ClipboardTextToUtf8(text);
  const std::string back8 = win::display::ClipboardTextFromUtf8(out8);
  CheckClientText(back8, out8);
  check(Lines(back8) == Lines(text));

  const std::string outLatin1 = win::display::ClipboardTextToLatin1(text);
  check(outLatin1.size() <= text.size());
  const std::string backLatin1 = win::display::ClipboardTextFromLatin1(outLatin1);
  CheckClientText(backLatin1, outLatin1);
  check(Lines(backLatin1) == AsLatin1(Lines(text)));
  return 0;
}
