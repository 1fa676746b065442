#include "net/requests/global_id.h"

#include "core/strings/number_reader.h"

std::optional<GlobalId> ReadGlobalId(const CString& text) {
  GlobalId g;
  NumberReader r(text.c_str());
  if (!r.Literal("0x") || !r.Unsigned32(g.server, 16)) return std::nullopt;
  r.SkipBlanks();
  if (!r.Literal("0x") || !r.Unsigned32(g.id, 16)) return std::nullopt;
  return g;
}
