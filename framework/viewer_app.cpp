#include "framework/viewer_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/kernel.h"
#include "win/path_map.h"
#include "win/user.h"

namespace {

CString currentDirectory() { return CString(win::CurrentWindowsDirectory()); }

bool endsInSeparator(const CString& s) {
  char last = s.GetAt(s.GetLength() - 1);
  return last == '\\' || last == '/';
}

CString withSeparator(const CString& dir) { return dir.IsEmpty() || endsInSeparator(dir) ? dir : dir + "\\"; }

// MFC owns these strings by malloc and frees them with free; replacing one
// frees the old copy.
void replaceOwned(const char*& slot, const char* value) {
  char* copy = value ? strdup(value) : nullptr;
  std::free(const_cast<char*>(slot));
  slot = copy;
}

// A path as the user finds it on this machine, not in the program's
// Windows form.
CString userPath(const CString& windowsName) {
  std::string host = win::AbsoluteHostPath(win::ShownPath(windowsName.str()));
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return CString(host.empty() ? windowsName.c_str() : host.c_str());
}

// Why a file that should be read cannot be; "" when it can.
CString unreadableReason(const std::string& hostPath) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) return errno == ENOENT ? "it is missing" : std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

}  // namespace

ViewerApp::ViewerApp(const char* appName) : CWinApp(appName) { startDir_ = currentDirectory(); }

ViewerApp::~ViewerApp() = default;

bool ViewerApp::SetIniPath(const char* name) {
  // Copied first: `name` may be the executable name that is replaced below.
  CString base(name ? name : m_pszExeName);
  // The directory may be as deep as it is, but a name longer than a file
  // name can be is refused rather than cut to another file's name.
  if (base.GetLength() + 4 > kMaxFileNameChars) return false;
  iniPath_ = withSeparator(currentDirectory()) + base + ".ini";
  replaceOwned(m_pszProfileName, iniPath_);
  replaceOwned(m_pszExeName, base);
  return true;
}

CString ViewerApp::GetProfileString(const char* section, const char* key, const char* def) {
  char buffer[kProfileValueChars + 1] = {};
  GetPrivateProfileString(section, key, def ? def : "", buffer, sizeof buffer, iniPath_);
  buffer[kProfileValueChars] = '\0';
  return CString(buffer);
}

int ViewerApp::GetProfileInt(const char* section, const char* key, int def) {
  return static_cast<int>(GetPrivateProfileInt(section, key, def, iniPath_));
}

CString ViewerApp::ReadWholeValue(const char* section, const char* key, const CString& def) {
  // Read into a buffer that grows until the value fits.
  std::string buffer(kProfileValueChars + 1, '\0');
  for (;;) {
    const DWORD n =
        GetPrivateProfileString(section, key, def, buffer.data(), static_cast<DWORD>(buffer.size()), iniPath_);
    if (n + 1 < buffer.size()) return CString(buffer.c_str());
    buffer.assign(buffer.size() * 2, '\0');
  }
}

BOOL ViewerApp::InitInstance() {
  // Without a settings file of its own the program would read and write
  // another one.
  if (iniPath_.IsEmpty() && !SetIniPath(nullptr)) return FALSE;

  const char* section = m_pszExeName ? m_pszExeName : "";
  // Without the display it was started on, nobody would see the program or
  // could ever end it, and it would hold its data open for good.
  if (const std::string why = win::DisplayOpenFailure(); !why.empty()) {
    std::fprintf(stderr, "%s: %s; the program ends.\n", section, why.c_str());
    startFailed_ = true;
    return FALSE;
  }
  WarnUnreadableSettings();
  const CString start = currentDirectory();
  CString home = ReadWholeValue(section, "HomeDir", start);
  home.TrimLeft();
  home.TrimRight();
  // An empty value names no directory; with a separator added it would be
  // the root of the drive.
  if (home.IsEmpty()) home = start;
  homeDir_ = withSeparator(home);
  if (!SetCurrentDirectory(homeDir_)) {
    // Every file of the program (styles, rules, definitions) lies there:
    // without it no page could be built, not even one with a way out.
    // The folder as the user wrote it; the settings file as this machine names it.
    const CString text = "The home directory " + home + " cannot be entered.\nIt is named by HomeDir in section " +
                         section + " of " + userPath(iniPath_) + ".\nThe program ends.";
    MessageBox(nullptr, text.c_str(), section, MB_OK | MB_ICONSTOP);
    startFailed_ = true;
    return FALSE;
  }

  CString help = withSeparator(currentDirectory()) + section + ".hlp";
  replaceOwned(m_pszHelpFilePath, help);

  busyCursor_ = LoadCursor("BUSYCURSOR");
  return TRUE;
}

int ViewerApp::ExitInstance() {
  int result = CWinApp::ExitInstance();
  replaceOwned(m_pszHelpFilePath, nullptr);
  replaceOwned(m_pszProfileName, nullptr);
  replaceOwned(m_pszExeName, nullptr);
  // A display lost ends the program as nobody asked, whatever was up then
  // (a prompt on the way out among it).
  return startFailed_ || win::DisplayLost() ? 1 : result;
}

void ViewerApp::WarnUnreadableSettings() {
  const std::string host = win::HostPath(iniPath_.c_str());
  struct stat info {};
  // No settings file at all is a plain start with every default.
  if (host.empty() || (::lstat(host.c_str(), &info) != 0 && errno == ENOENT)) return;
  const CString why = unreadableReason(host);
  if (why.IsEmpty()) return;
  const CString text = "The settings file " + userPath(iniPath_) + " cannot be read (" + why +
                       ").\nThe program goes on without its settings.";
  MessageBox(nullptr, text.c_str(), m_pszExeName ? m_pszExeName : "", MB_OK | MB_ICONEXCLAMATION);
}

bool ViewerApp::RequireHomeFiles(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const CString file = homeDir_ + name;
    const CString why = unreadableReason(win::HostPath(file.c_str()));
    if (why.IsEmpty()) continue;
    const char* section = m_pszExeName ? m_pszExeName : "";
    const CString text = CString("The file ") + name + " cannot be read in the home directory " + userPath(homeDir_) +
                         "/" + " (" + why + ").\nThe home directory is named by HomeDir in section " + section +
                         " of " + userPath(iniPath_) + ".\nThe program ends.";
    MessageBox(nullptr, text.c_str(), section, MB_OK | MB_ICONSTOP);
    startFailed_ = true;
    return false;
  }
  return true;
}

void ViewerApp::ChangeBusyCount(int delta) {
  const std::int32_t old = busyCount_;
  busyCount_ += delta;
  if (busyCount_ < 1) {
    // Only the step out of the busy state restores: a surplus End must not
    // put back a cursor that the application has replaced since.
    if (old > 0) SetCursor(savedCursor_);
    busyCount_ = 0;
    return;
  }
  HCURSOR previous = SetCursor(busyCursor_);
  if (previous && previous != busyCursor_) savedCursor_ = previous;
}

ViewerApp* GetViewerApp() { return dynamic_cast<ViewerApp*>(AfxGetApp()); }

// The foundation's view of the application (app_services.h).

void BeginBusyCursor() {
  if (ViewerApp* app = GetViewerApp()) app->ChangeBusyCount(1);
}

void EndBusyCursor() {
  if (ViewerApp* app = GetViewerApp()) app->ChangeBusyCount(-1);
}

void RefreshBusyCursor() {
  if (ViewerApp* app = GetViewerApp()) app->ChangeBusyCount(0);
}

bool GetAppStartDir(CString& out) {
  ViewerApp* app = GetViewerApp();
  if (!app) return false;
  out = app->GetStartDir();
  return true;
}

bool GetAppHomeDir(CString& out) {
  ViewerApp* app = GetViewerApp();
  if (!app) return false;
  out = app->GetHomeDir();
  return true;
}

bool GetAppProfileString(const char* section, const char* key, const char* def, CString& out) {
  ViewerApp* app = GetViewerApp();
  if (!app) return false;
  out = app->GetProfileString(section, key, def);
  return true;
}

int AppMessageBox(const char* text, UINT type) { return AfxMessageBox(text, type); }
