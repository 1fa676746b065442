// Path normalisation after a successful parse: "." steps go, and a segment
// followed by ".." goes together with it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/uri/uri.h"

namespace {

// A segment that ".." after it takes away: not empty, without dots.
bool IsPlainSegment(std::string_view segment) {
  return !segment.empty() && segment.find('.') == std::string_view::npos;
}

// Whether a step below can apply: each needs a "." that is a whole step
// (".", "./", "/." at the end) or part of a "..".
bool MayNeedNormalising(std::string_view p) {
  for (std::size_t at = p.find('.'); at != std::string_view::npos; at = p.find('.', at + 1)) {
    const bool stepStart = at == 0 || p[at - 1] == '/' || p[at - 1] == '.';
    const bool stepEnd = at + 1 == p.size() || p[at + 1] == '/' || p[at + 1] == '.';
    if (stepStart || stepEnd) return true;
  }
  return false;
}

}  // namespace

void NormaliseUriPath(CString& path) {
  if (!MayNeedNormalising(path.view())) return;
  std::string p = path.str();
  std::size_t lead = 0;
  while (p.size() - lead > 1 && p.compare(lead, 2, "./") == 0) lead += 2;
  p.erase(0, lead);
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0) p.pop_back();
  if (p == ".") p.clear();
  // "/./" becomes "/", again where that makes another, in one pass.
  std::string steps;
  steps.reserve(p.size());
  for (std::size_t at = 0; at < p.size();) {
    if (!steps.empty() && steps.back() == '/' && p.compare(at, 2, "./") == 0) {
      at += 2;
    } else {
      steps += p[at++];
    }
  }

  // A segment without dots followed by ".." goes with it ("/a/../" leaves
  // "/", or nothing at the start, "/" included); a ".." at the start has
  // nowhere to go and is dropped, while "..x" is a name. Segments are
  // taken in turn onto those kept, so that each is looked at once; a NUL
  // ends the segments, and what follows it stays as it is.
  const std::size_t nul = steps.find('\0');
  const std::string_view head = std::string_view(steps).substr(0, nul);
  std::vector<std::string_view> kept;
  for (std::size_t from = 0;;) {
    const std::size_t slash = std::min(head.find('/', from), head.size());
    const std::string_view segment = head.substr(from, slash - from);
    const bool last = slash == head.size();
    if (segment == "..") {
      if (!kept.empty() && IsPlainSegment(kept.back())) {
        kept.pop_back();
        if (kept.size() == 1 && kept.front().empty()) {
          kept.clear();
        } else if (last && !kept.empty()) {
          kept.emplace_back();
        }
      } else if (!kept.empty() || (last && nul != std::string::npos)) {
        kept.push_back(segment);
      }
    } else {
      kept.push_back(segment);
    }
    if (last) break;
    from = slash + 1;
  }
  std::string normal;
  normal.reserve(steps.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += '/';
    normal += kept[i];
  }
  if (nul != std::string::npos) normal += std::string_view(steps).substr(nul);
  path = CString(std::move(normal));
}
