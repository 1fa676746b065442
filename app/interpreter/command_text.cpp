#include "app/interpreter/command_text.h"

#include <climits>
#include <string>

#include "chars/ascii.h"
#include "core/pictures/screen_geometry.h"

namespace command_text {

namespace {

bool Readable(const char* const* cursor) { return cursor && *cursor; }

}  // namespace

bool IsIdentifierChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

void SkipSpace(const char** cursor) {
  if (!Readable(cursor)) return;
  while (ascii::IsSpace(**cursor)) ++*cursor;
}

CString ReadIdentifier(const char** cursor) {
  if (!Readable(cursor)) return {};
  SkipSpace(cursor);
  const char* start = *cursor;
  while (IsIdentifierChar(**cursor)) ++*cursor;
  return CString(start, static_cast<int>(*cursor - start));
}

int ReadNumber(const char** cursor) {
  if (!Readable(cursor)) return 0;
  SkipSpace(cursor);
  const char* p = *cursor;
  if (ascii::IsDigit(*p)) {
    long long value = 0;
    for (; ascii::IsDigit(*p); ++p) {
      value = value * 10 + (*p - '0');
      if (value > INT_MAX) value = INT_MAX;
    }
    *cursor = p;
    return static_cast<int>(value);
  }
  if (*p != '"') return 0;
  const char* start = ++p;
  while (*p && *p != '"' && *p != '\n') ++p;
  if (*p != '"') {
    *cursor = p;
    return 0;
  }
  const std::string content(start, static_cast<size_t>(p - start));
  *cursor = p + 1;
  return ReadValue(content.c_str());
}

COLORREF ReadColor(const char** cursor) {
  if (!Readable(cursor)) return 0;
  SkipSpace(cursor);
  const char* p = *cursor;
  if (p[0] != '0' || p[1] != 'x') return 0;
  p += 2;
  unsigned rgb = 0;
  for (int digits = 0; ascii::HexValue(*p) >= 0; ++p, ++digits)
    if (digits < 6) rgb = rgb * 16 + static_cast<unsigned>(ascii::HexValue(*p));
  *cursor = p;
  const unsigned red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  return static_cast<COLORREF>(red | (green << 8) | (blue << 16));
}

CString ReadQuotedString(const char** cursor) {
  if (!Readable(cursor)) return {};
  SkipSpace(cursor);
  const char* p = *cursor;
  if (*p != '"') return {};
  const char* start = ++p;
  while (*p && *p != '"') ++p;
  CString text(start, static_cast<int>(p - start));
  *cursor = *p ? p + 1 : p;
  return text;
}

CString ArgumentList::Item(int n) const {
  if (n < 1 || !list_) return {};
  if (!end_) {
    // One pass over the list: a search per item from its start would cost
    // the square of the list's length over many references.
    starts_.push_back(list_);
    const char* p = list_;
    for (; *p; ++p)
      if (*p == ',') starts_.push_back(p + 1);
    end_ = p;
  }
  if (static_cast<size_t>(n) > starts_.size()) return {};
  const char* item = starts_[n - 1];
  const char* end = static_cast<size_t>(n) < starts_.size() ? starts_[n] - 1 : end_;
  while (item < end && ascii::IsSpace(*item)) ++item;
  return CString(item, static_cast<int>(end - item));
}

CString ReadArgument(const char** cursor, const ArgumentList& arguments) {
  if (!Readable(cursor)) return {};
  SkipSpace(cursor);
  if (**cursor != '#') return {};
  ++*cursor;
  return arguments.Item(ReadNumber(cursor));
}

}  // namespace command_text
