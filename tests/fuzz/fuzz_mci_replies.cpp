// fuzz-libs: zemra_pages
//
// Input: one reply text of the media control interface, as it stands in
// the reply buffer (up to its first NUL). It is read as each reply the
// media objects read (a position, a play mode, a count, a capability, a
// video's source size), and a new media object finds the devices through
// a port that gives it for every question. What must hold: a number read
// is the number the text holds and lies in its range, a mode or capability
// is the word it names in any case, and discovery keeps at most ten
// devices of each kind.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/services/logbook.h"
#include "pages/media/mci_port.h"
#include "pages/media/mci_replies.h"
#include "pages/media/vmci.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The text of a number read from `text`: blanks, then a sign and digits.
bool Holds(const std::string& text, long long value) {
  size_t p = 0;
  while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
  bool negative = false;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  while (p + 1 < text.size() && text[p] == '0' && std::isdigit(static_cast<unsigned char>(text[p + 1]))) ++p;
  const std::string digits = std::to_string(value < 0 ? -value : value);
  if (value != 0 && negative != (value < 0)) return false;
  return text.compare(p, digits.size(), digits) == 0 &&
         (p + digits.size() == text.size() || !std::isdigit(static_cast<unsigned char>(text[p + digits.size()])));
}

bool Is(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

// Answers every command with the input, cut to the buffer as a device does.
class OneReply : public MciPort {
 public:
  MCIERROR SendString(const char*, char* reply, UINT length) override {
    if (!reply || length == 0) return 0;
    const size_t n = std::min<size_t>(text.size(), length - 1);
    std::memcpy(reply, text.data(), n);
    reply[n] = '\0';
    return 0;
  }
  BOOL ErrorString(MCIERROR, char* message, UINT length) override {
    if (message && length) message[0] = '\0';
    return TRUE;
  }
  std::string text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Logbook::SetLogging(false);
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const std::string reply = raw.substr(0, raw.find('\0'));
  const char* text = reply.c_str();

  if (const auto position = ReadMciPosition(text)) check(*position >= 0 && Holds(reply, *position));
  check(MciModeIsPlaying(text) == (Is(reply, "playing") || Is(reply, "wiedergabe")));
  check(MciReplyIsTrue(text) == Is(reply, "true"));
  const long count = ReadMciCount(text, 100);
  check(count >= 0 && count <= 100);
  if (count > 0 && count < 100) check(Holds(reply, count));
  if (const auto source = ReadMciSourceSize(text)) check(source->cx >= 0 && source->cy >= 0);

  OneReply port;
  port.text = reply;
  MciPort* previous = SetMciPort(&port);
  VMCI::ResetSharedState();
  {
    const VMCI sound(0, 0, 0, 0, "", false);  // finds the devices
  }
  check(VMCI::VideoDevices().size() <= static_cast<size_t>(VMCI::kMaxDevices));
  check(VMCI::AudioDevices().size() <= static_cast<size_t>(VMCI::kMaxDevices));
  VMCI::ResetSharedState();
  SetMciPort(previous);
  return 0;
}
