#include "app/commands/remote_documents.h"

#include "core/stores/store.h"

namespace {

CString Attribute(const Ref<KXObject>& o, const char* key) { return o->getAttribute(key); }

// protocol://host[:port]/path, as far as the record tells it.
CString RemoteAddress(const Ref<KXObject>& o) {
  CString address = Attribute(o, "Protocol=") + "://" + Attribute(o, "Host=");
  const CString port = Attribute(o, "Port=");
  if (!port.IsEmpty()) address += ":" + port;
  const CString path = Attribute(o, "Path=");
  if (!path.IsEmpty() && path[0] != '/') address += "/";
  return address + path;
}

}  // namespace

CString RemoteShowProblem(const Ref<KXObject>& object) {
  if (!object || Attribute(object, "DocumentType=") != "Remote") return CString();
  const CString protocol = Attribute(object, "Protocol=");
  if (object->getClassCode() == kClassTelnetSession)
    return "A " + protocol + " session needs a terminal program; this client starts none.";
  const Ref<Store> store = object->getStore();
  if (store && store->getScheme() == "kxlocal")
    return "The local database cannot fetch documents from other servers, and this machine has no "
           "network connection to " +
           Attribute(object, "Host=") + ".";
  // A server fetches the content for the client; what the client can then
  // show is text (and collections of such sources). Pictures, sounds and
  // other kinds of a remote source have no viewer here.
  if (object->getClassCode() == kClassRemote) {
    const CString kind = Attribute(object, "RemoteDocType=");
    return "This client has no viewer for " + (kind.IsEmpty() ? CString("such") : kind) +
           " documents of other servers.";
  }
  return CString();
}

CString RemoteShowMessage(const Ref<KXObject>& object, const CString& problem) {
  return "Cannot show \"" + object->getTitle() + "\" (" + RemoteAddress(object) + ").\n" + problem;
}
