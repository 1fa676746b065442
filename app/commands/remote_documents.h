// Whether a document of another server (a WWW, Gopher, FTP or telnet source
// that the store describes) can be shown by this client from the store it
// came from; when it cannot, the user is told which document and why, and
// the navigation does not arrive (no empty page enters the history).
#pragma once

#include "core/objects/kx_object.h"
#include "core/records/objref.h"
#include "mfc/cstring.h"

// Why the object cannot be shown; empty when it can (or is no remote
// document).
CString RemoteShowProblem(const Ref<KXObject>& object);
// The box text for such an object: its title, its address and the reason.
CString RemoteShowMessage(const Ref<KXObject>& object, const CString& problem);
