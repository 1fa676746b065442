#include "app/commands/remote_documents.h"

#include "app/commands/command_texts.h"
#include "core/objects/document.h"
#include "core/objects/object_utils.h"
#include "core/services/logbook.h"
#include "core/services/viewer_launch.h"
#include "core/stores/store.h"
#include "framework/app_services.h"
#include "framework/temp_files.h"
#include "win/user.h"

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
  // show is text, pictures, sounds and films (and collections of such
  // sources). Other kinds are shown by a viewer the settings name.
  if (shownClass(object) == kClassRemote) {
    const CString kind = Attribute(object, "RemoteDocType=");
    if (kind.IsEmpty()) return "This client cannot show documents of this kind from other servers.";
    return "This client does not show " + kind +
           " documents itself, and the settings name no viewer for them "
           "(section [" +
           kind + "] of the settings file).";
  }
  return CString();
}

CString RemoteShowMessage(const Ref<KXObject>& object, const CString& problem) {
  return "Cannot show \"" + object->getTitle() + "\" (" + RemoteAddress(object) + ").\n" + problem;
}

bool HandToViewer(const Ref<KXObject>& object) {
  auto* document = dynamic_cast<Document*>(object.get());
  if (!document || shownClass(object) != kClassRemote) return false;
  const Ref<Store> store = object->getStore();
  if (!store || store->getScheme() == "kxlocal") return false;
  // Without a key in the section of its kind no template can fit: the
  // content is not fetched for nothing.
  const CString kind = Attribute(object, "RemoteDocType=");
  CString firstKey;
  if (kind.IsEmpty() || !GetAppProfileString(kind.c_str(), nullptr, "", firstKey) || firstKey.IsEmpty()) return false;
  // The load picks the template by the content's extension and says so
  // when none fits; a failed transfer is told by the store.
  const CString file = MakeTempFileName("gen");
  if (file.IsEmpty() || !document->loadContent(1, file, "", "")) return true;
  CString why;
  switch (StartViewer(document->getViewerCommand(), why)) {
    case ViewerStart::kStarted: TheLogbook().Write("Viewer started: " + document->getViewerCommand()); return true;
    case ViewerStart::kInternal: return false;
    case ViewerStart::kNotConfigured:
    case ViewerStart::kFailed: break;
  }
  const CString text =
      "Cannot start the viewer for \"" + object->getTitle() + "\" (" + RemoteAddress(object) + ").\n" + why;
  MessageBox(nullptr, text.c_str(), kErrorCaption, MB_OK);
  return true;
}
