// The framework's shared state, the handle maps, the temporary-map lock and
// built-in prompt texts.
#include "afx_state.h"

#include "mfc/dc.h"
#include "mfc/gdi_objects.h"
#include "mfc/menu.h"
#include "mfc/wnd.h"

namespace zemra_mfc {

ThreadState& State() {
  static ThreadState state;
  return state;
}

namespace {

struct HandleMaps {
  // Each unties an object from its handle before a temporary is deleted, so
  // that its destructor leaves the handle alone.
  HandleMap<HWND, CWnd> windows{[](CWnd* w) { w->m_hWnd = nullptr; }};
  HandleMap<HDC, CDC> dcs{[](CDC* d) { d->m_hDC = d->m_hAttribDC = nullptr; }};
  HandleMap<void*, CGdiObject> gdiObjects{[](CGdiObject* o) { o->m_hObject = nullptr; }};
  HandleMap<HMENU, CMenu> menus{[](CMenu* m) { m->m_hMenu = nullptr; }};
};

// Made on first use and never destroyed: whatever reaches the maps while
// the program ends, in whichever order its static objects go, finds them
// whole. The permanent objects still entered then stay reachable, as
// their owners left them.
HandleMaps& Maps() {
  static auto* maps = new HandleMaps;
  return *maps;
}

// Constant-initialised, so 0 before any guard is made.
int guardCount = 0;

}  // namespace

HandleMap<HWND, CWnd>& WindowMap() { return Maps().windows; }
HandleMap<HDC, CDC>& DCMap() { return Maps().dcs; }
HandleMap<void*, CGdiObject>& GdiMap() { return Maps().gdiObjects; }
HandleMap<HMENU, CMenu>& MenuMap() { return Maps().menus; }

void DeleteAllTemporaries() {
  WindowMap().DeleteTemporaries();
  DCMap().DeleteTemporaries();
  GdiMap().DeleteTemporaries();
  MenuMap().DeleteTemporaries();
}

HandleMapsGuard::HandleMapsGuard() { ++guardCount; }

// The last guard goes after the static objects of every file that uses
// the maps: no idle time follows, so their temporaries are freed here.
HandleMapsGuard::~HandleMapsGuard() {
  if (--guardCount == 0) DeleteAllTemporaries();
}

}  // namespace zemra_mfc

using zemra_mfc::State;
using zemra_mfc::ThreadState;

void AfxLockTempMaps() { ++State().tempMapLock; }

BOOL AfxUnlockTempMaps() {
  ThreadState& st = State();
  if (st.tempMapLock > 0) --st.tempMapLock;
  if (st.tempMapLock != 0) return FALSE;
  zemra_mfc::DeleteAllTemporaries();
  return TRUE;
}

size_t AfxTemporaryObjectCount() {
  return zemra_mfc::WindowMap().TemporaryCount() + zemra_mfc::DCMap().TemporaryCount() +
         zemra_mfc::GdiMap().TemporaryCount() + zemra_mfc::MenuMap().TemporaryCount();
}

void AfxResetWindowMaps() {
  zemra_mfc::WindowMap().Reset();
  zemra_mfc::DCMap().Reset();
  zemra_mfc::GdiMap().Reset();
  zemra_mfc::MenuMap().Reset();
  ThreadState& st = State();
  st.windowInit = nullptr;
  st.lockoutNotifyWindow = nullptr;
  st.tempMapLock = 0;
  st.lastSentMsg = MSG{};
}
