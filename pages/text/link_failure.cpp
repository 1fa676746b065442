#include "pages/text/link_failure.h"

#include "core/objects/object_utils.h"
#include "core/services/logbook.h"
#include "core/stores/store_registry.h"
#include "win/user.h"

namespace {

// The scheme of an address ("http" of "http://..."), lower case; empty for
// none (a name, an object id, a drive letter).
CString SchemeOf(const CString& address) {
  const int colon = address.Find(':');
  if (colon < 2) return CString();
  CString scheme = address.Left(colon);
  scheme.MakeLower();
  return scheme;
}

// The text on one line: line ends become blanks.
CString OneLine(CString text) {
  text.Replace("\r\n", " ");
  text.Replace('\n', ' ');
  text.Replace('\r', ' ');
  return text;
}

}  // namespace

CString UnfollowableLinkReason(const CString& address) {
  if (address.IsEmpty()) return "The link names no destination.";
  const CString scheme = SchemeOf(address);
  if (scheme.IsEmpty() || scheme == "korvex" || scheme == "kxlocal")
    return "The data source has no object of that name.";
  if (scheme == "mailto") return "This client sends no mail.";
  if (!FindOpenStore("korvex"))
    return "This client fetches documents of other servers only through a Korvex server, and the data source in "
           "use is not one.";
  return "The Korvex server could not reach that document for this client.";
}

void ReportUnfollowableLink(const CString& address, const CString& reason) {
  const CString why = reason.IsEmpty() ? UnfollowableLinkReason(address) : reason;
  const CString link = address.IsEmpty() ? CString("the link") : "the link to \"" + OneLine(address) + "\"";
  const CString text = "Cannot follow " + link + ".\n" + why;
  MessageBox(nullptr, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
  TheLogbook().Write(OneLine("Cannot follow " + link + ": " + why));
}

void ReportUnfollowableAnchor(const Ref<KXObject>& anchor) {
  ReportUnfollowableLink(anchor ? SourceDestination(*anchor) : CString());
}
