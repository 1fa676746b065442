// Telling the user that a link leads nowhere this client can go: one box
// that names the link's address and says why, and one line in the logbook.
#pragma once

#include "core/objects/kx_object.h"
#include "core/records/objref.h"
#include "mfc/cstring.h"

// Why a link to `address` could not be followed, as one sentence.
CString UnfollowableLinkReason(const CString& address);

// The box and the logbook line for a link to `address`; an empty `reason`
// is UnfollowableLinkReason's.
void ReportUnfollowableLink(const CString& address, const CString& reason = CString());

// The same for a source anchor whose destination gave no object.
void ReportUnfollowableAnchor(const Ref<KXObject>& anchor);
