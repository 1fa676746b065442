// fuzz-libs: zemra_store
//
// Input: a dictionary data set as it might be found on disk: the first two
// bytes give the length of its entry tree file, the rest after the tree is
// its text file. The dictionary is opened through a library object's code;
// its tree is walked from the root (children, records, parents), each leaf's
// body is read, and its texts are scanned for a word. What must hold: no
// crash or hang; walking stays within a bound of nodes; reading stays within
// the files.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/record_file.h"
#include "storage/localdb/local_database.h"
#include "storage/localdb/local_names.h"

namespace {

std::string directory() {
  static const std::string dir = [] {
    std::string d = "/tmp/zemra_fuzz_dictionary_entries_" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void write(const std::string& name, const std::string& bytes) {
  FILE* f = std::fopen((directory() + "/" + name).c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    InstallObjectFactory();
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  const size_t treeBytes = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string tree(reinterpret_cast<const char*>(data) + 2, treeBytes);
  const std::string texts(reinterpret_cast<const char*>(data) + 2 + treeBytes, size - 2 - treeBytes);
  std::error_code ec;
  std::filesystem::remove_all(directory(), ec);
  std::filesystem::create_directories(directory(), ec);
  const std::string config = KeyedStore::createDataSet(directory(), "home", "home");
  if (config.empty()) return 0;
  write("FZ.REC", tree);
  write("FZ.DAT", texts);
  write("FZ.CFG", "Kfz\nAFuzz\nHHead\nDFZ.REC 1879048192 " + std::to_string(tree.size() + 1) + "\nDFZ.DAT 256 " +
                      std::to_string(texts.size() + 1) + "\nF3 4 40 0 0 0\nE\n");
  ClearObjectCache();
  Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + config)));
  if (db->getError() != 0 || db->libraryDataSet("fz") < 0) return 0;
  const std::string suffix = "@fz";
  std::vector<std::string> pending{localdb::formatId(static_cast<std::uint32_t>(RecordFile::kFirstInnerNumber)) +
                                   suffix};
  for (size_t walked = 0; walked < pending.size() && walked < 64; ++walked) {
    const CString record = db->getRecord(CString(pending[walked]));
    Ref<KXObject> object = objectForRecord(record, Ref<Store>(db.get()));
    if (!object) continue;
    for (int kind : {kRequestMembers, kRequestParents, kRequestRead}) {
      StoreEntry* entry = db->openRequest(object, kind, nullptr, CString());
      if (!entry) continue;
      if (kind == kRequestRead) {
        char buffer[256];
        for (int i = 0; i < 64 && db->readRequest(entry, buffer, sizeof buffer) > 0; ++i) {
        }
      } else if (List* list = db->getResults(entry, 32, nullptr)) {
        for (ListElement* e = list->first(); e && kind == kRequestMembers; e = e->next())
          pending.push_back(ObjectOf(e)->getObjectIdText().str());
        DeleteObjectList(list);
      }
      db->closeRequest(entry);
    }
  }
  db->keyedStore()->setScope(2, "fz");
  if (StoreEntry* entry = db->openRequest(Ref<KXObject>(), kRequestFullText, nullptr, CString("en:a*")))
    db->closeRequest(entry);
  db->keyedStore()->setScope(1);
  db = nullptr;
  ClearObjectCache();
  return 0;
}
