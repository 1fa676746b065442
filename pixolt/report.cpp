#include "report.h"

#include <string>

#include "reasons.h"
#include "win/user.h"

namespace pixolt {

void Report(const char* operation, const char* reason) {
  std::string text = std::string(operation) + ": " + reason;
  MessageBox(nullptr, text.c_str(), kCaption, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

void ReportTooLarge(const char* operation, std::int64_t width, std::int64_t height) {
  const std::string reason =
      std::string(kTooLarge) + " (" + std::to_string(width) + " x " + std::to_string(height) + " Pixel)!";
  Report(operation, reason.c_str());
}

}  // namespace pixolt
