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

// Hands a document of another server that this client cannot show to the
// viewer the settings configure for its kind: the section named by its
// RemoteDocType maps the extension of its content to a viewer command
// template. False when the settings name no viewer for its kind (the
// caller tells the user why it cannot be shown); true when the viewer was
// started, or the user was told why it could not be.
bool HandToViewer(const Ref<KXObject>& object);
