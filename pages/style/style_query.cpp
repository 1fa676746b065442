#include "pages/style/property_struct.h"
#include "chars/ascii.h"
#include "pages/style/property_table.h"

namespace {

bool isNameChar(char c) { return ascii::IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

Property* PropertyStruct::StyleQuery(const char* path) const {
  if (!path || !*path) return nullptr;
  Property* result = nullptr;
  const PropertyStruct* current = this;
  const char* p = path;
  for (;;) {
    while (ascii::IsBlankOrLineEnd(*p)) ++p;
    if (!*p) return result;
    if (!ascii::IsLetter(*p)) {
      StyleTable().ReportError("identifier expected in query");
      return nullptr;
    }
    const char* start = p;
    while (isNameChar(*p)) ++p;
    if (!current) return nullptr;
    const int id = PropertyNameId(CString(start, static_cast<int>(p - start)));
    Property* entry = current->LookupInherited(id);
    if (!entry) return nullptr;
    result = entry;
    current = entry->kind == kPropertyStruct ? static_cast<const PropertyStruct*>(entry) : nullptr;
    if (*p == '.') {
      if (!current) {
        StyleTable().ReportError("invalid indirection in query");
        return nullptr;
      }
      ++p;
      if (!*p) {
        StyleTable().ReportError("field expected in query");
        return nullptr;
      }
    }
  }
}
