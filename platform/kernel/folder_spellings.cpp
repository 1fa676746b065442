#include "kernel/folder_spellings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "win/kernel.h"

namespace win {
namespace {

// Bounds on what is kept: a few folders, and none of more names than this
// (such a folder is read every time, as without keeping).
constexpr std::size_t kMaxFolders = 64;
constexpr std::size_t kMaxNames = 1 << 16;

constexpr std::uint32_t kChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Local file systems, whose every change the kernel reports; a network file
// system changed by another machine would not be.
bool Watchable(const std::string& dir) {
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x794C7630:  // overlayfs
    case 0xF2F52010:  // f2fs
      return true;
    default: return false;
  }
}

std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(win_tolower(static_cast<unsigned char>(c)));
  return out;
}

using FolderKey = std::pair<dev_t, ino_t>;

struct Folder {
  int watch = -1;
  // Folded spelling -> the first name in byte order with that spelling.
  std::unordered_map<std::string, std::string> names;
};

// The names of `d`, each folded spelling with its first name in byte order;
// false when there are more than may be kept (`names` is then incomplete).
bool ReadNames(DIR* d, std::unordered_map<std::string, std::string>& names) {
  while (dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (names.size() >= kMaxNames) return false;
    auto [at, added] = names.try_emplace(Folded(name), name);
    if (!added && at->second.compare(name) > 0) at->second = name;
  }
  return true;
}

// One search of `d` for `wanted`, as when nothing is kept.
std::string SearchFolder(DIR* d, const std::string& wanted) {
  std::string best;
  while (dirent* e = ::readdir(d)) {
    const char* name = e->d_name;
    if (std::strlen(name) != wanted.size() || _stricmp(name, wanted.c_str()) != 0) continue;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (best.empty() || best.compare(name) > 0) best = name;
  }
  return best;
}

class FolderCache {
 public:
  std::string Find(const std::string& dir, const std::string& wanted) {
    std::lock_guard<std::mutex> lock(mutex_);
    LeaveParentsWatch();
    DropChanged();
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
    const FolderKey key{st.st_dev, st.st_ino};
    auto it = folders_.find(key);
    if (it == folders_.end()) it = Read(dir, key);
    if (it == folders_.end()) return Search(dir, wanted);
    auto name = it->second.names.find(Folded(wanted));
    return name == it->second.names.end() ? std::string() : name->second;
  }

 private:
  // Forgets every folder the kernel has reported a change in.
  void DropChanged() {
    if (inotify_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
      if (got <= 0) return;
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        if (event.mask & IN_Q_OVERFLOW)
          DropAll();
        else
          Drop(event.wd);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
    }
  }

  void Drop(int watch) {
    auto w = watches_.find(watch);
    if (w == watches_.end()) return;
    ::inotify_rm_watch(inotify_, watch);
    folders_.erase(w->second);
    watches_.erase(w);
  }

  void DropAll() {
    for (const auto& [watch, key] : watches_) ::inotify_rm_watch(inotify_, watch);
    watches_.clear();
    folders_.clear();
  }

  // A forked child shares the parent's watch: reading its reports would
  // take them from the parent, and the parent's reports from the child. The
  // child forgets what it inherited and watches for itself; it removes no
  // watch, as those are the parent's too.
  void LeaveParentsWatch() {
    if (owner_ == ::getpid()) return;
    if (inotify_ >= 0) ::close(inotify_);
    inotify_ = -1;
    triedInotify_ = false;
    watches_.clear();
    folders_.clear();
    owner_ = ::getpid();
  }

  bool Ready() {
    if (inotify_ < 0 && !triedInotify_) {
      triedInotify_ = true;
      inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    return inotify_ >= 0;
  }

  // Reads and keeps the folder's names when it can be watched; end() when
  // it is not kept. The watch comes first, so that a change made while the
  // folder is read drops what was read.
  std::map<FolderKey, Folder>::iterator Read(const std::string& dir, const FolderKey& key) {
    if (!Ready() || !Watchable(dir)) return folders_.end();
    if (folders_.size() >= kMaxFolders) DropAll();
    const int watch = ::inotify_add_watch(inotify_, dir.c_str(), kChanges);
    if (watch < 0) return folders_.end();
    if (watches_.count(watch)) {
      // The same folder under another key (replaced since it was stat'ed).
      Drop(watch);
      return folders_.end();
    }
    DIR* d = ::opendir(dir.c_str());
    struct stat st;
    Folder folder;
    folder.watch = watch;
    const bool same = d && ::fstat(::dirfd(d), &st) == 0 && FolderKey{st.st_dev, st.st_ino} == key;
    const bool whole = same && ReadNames(d, folder.names);
    if (d) ::closedir(d);
    if (!whole) {
      ::inotify_rm_watch(inotify_, watch);
      return folders_.end();
    }
    watches_[watch] = key;
    return folders_.emplace(key, std::move(folder)).first;
  }

  static std::string Search(const std::string& dir, const std::string& wanted) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return std::string();
    std::string found = SearchFolder(d, wanted);
    ::closedir(d);
    return found;
  }

  std::mutex mutex_;
  pid_t owner_ = ::getpid();
  int inotify_ = -1;
  bool triedInotify_ = false;
  std::map<FolderKey, Folder> folders_;
  std::unordered_map<int, FolderKey> watches_;
};

FolderCache& Cache() {
  static FolderCache* cache = new FolderCache();  // outlives every static user
  return *cache;
}

}  // namespace

std::string FolderSpelling(const std::string& dir, const std::string& wanted) {
  if (wanted.empty()) return std::string();
  return Cache().Find(dir, wanted);
}

}  // namespace win
