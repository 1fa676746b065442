#include "storage/index/change_counter.h"

#include <map>
#include <string>

#include "win/path_map.h"

namespace index_changes {

FileState* stateOf(const char* name) {
  // Never destroyed: an index held by an object that outlives main (a
  // program's local database in a static) is closed after the other
  // statics are gone, and still reaches its file's state then.
  static auto* states = new std::map<std::string, FileState>;
  std::string key = win::AbsoluteHostPath(win::HostPath(name));
  return &(*states)[key];
}

}  // namespace index_changes
