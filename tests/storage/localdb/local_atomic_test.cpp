// Every writing operation of the local database, cut short by a kill after
// each of its writes in turn: after reopening, the operation is wholly there
// or wholly absent, and every way of finding an object agrees with its
// record (name and keyword queries, the name lookup, members, parents).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/stores/store_registry.h"
#include "net/open/open_by_address.h"
#include "storage/index/block_io.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"

namespace {

using localdb_testing::LocalDb;
using Ids = std::vector<std::string>;

std::string id(const Ref<KXObject>& o) { return o ? o->getObjectIdText().str() : std::string(); }

bool has(const Ids& ids, const std::string& wanted) { return std::find(ids.begin(), ids.end(), wanted) != ids.end(); }

// The child stops dead once it has made this many writes.
int gWritesLeft = 0;
void killAtLastWrite() {
  if (--gWritesLeft == 0) kill(getpid(), SIGKILL);
}

// The objects every case starts from: two boxes, "held" in box1, "shared"
// in both, "loose" in box1 with keyword "old".
struct World {
  std::string box1, box2, held, shared, loose;
};

World build(LocalDb& local) {
  World w;
  Ref<KXObject> box1 = local.collection("box1", nullptr);
  Ref<KXObject> box2 = local.collection("box2", nullptr);
  Ref<KXObject> held = local.insert("Type=Document\nDocumentType=text\nName=held\n", box1);
  Ref<KXObject> shared = local.insert("Type=Document\nDocumentType=text\nName=shared\n", box1);
  EXPECT_TRUE(local.db().addToCollection(shared, box2));
  Ref<KXObject> loose = local.insert("Type=Document\nDocumentType=text\nName=loose\nKeyword=old\n", box1);
  w = World{id(box1), id(box2), id(held), id(shared), id(loose)};
  return w;
}

// What a reader can see of the operation's effect, each way of looking as
// one flag; all of them must agree.
using Views = std::vector<std::pair<std::string, bool>>;

struct Case {
  const char* name;
  std::function<bool(LocalDatabase&, LocalDb&, const World&)> run;
  std::function<Views(LocalDb&, const World&)> look;
};

bool member(LocalDb& local, const std::string& box, const std::string& object) {
  return has(local.results(local.fetch(box), kRequestMembers), object);
}
bool parent(LocalDb& local, const std::string& object, const std::string& box) {
  return has(local.results(local.fetch(object), kRequestParents), box);
}
bool found(LocalDb& local, const std::string& query, const std::string& object) {
  return has(local.results(nullptr, kRequestKeyQuery, query), object);
}
std::string keyword(LocalDb& local, const std::string& object) {
  return AttrRecord(local.db().getRecord(CString(object))).getAttribute("Keyword=").str();
}

// An object as the writing child reads it from its own database.
Ref<KXObject> objectIn(LocalDatabase& db, LocalDb&, const std::string& idText) {
  const CString record = db.getRecord(CString(idText));
  return record.IsEmpty() ? Ref<KXObject>() : objectForRecord(record, Ref<Store>(&db));
}

const Case kCases[] = {
    {"insert",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       Ref<KXObject> doc(createObject("Type=Document\nDocumentType=text\nName=fresh\nKeyword=kw1\nTitle=en:Comet\n"));
       doc->setStore(Ref<Store>(&db));
       return db.insertObject(doc, objectIn(db, local, w.box1), 0);
     },
     [](LocalDb& local, const World& w) {
       // Its id, however it can be found: by name, as a new member of box1,
       // or by its keyword.
       std::string fresh = id(local.fetch("fresh"));
       for (const std::string& m : local.results(local.fetch(w.box1), kRequestMembers))
         if (m != w.held && m != w.shared && m != w.loose) fresh = m;
       for (const std::string& k : local.results(nullptr, kRequestKeyQuery, "Keyword=kw1")) fresh = k;
       DataItem item;
       return Views{{"name lookup", local.db().findByName("fresh", item)},
                    {"record", !fresh.empty() && !local.db().getRecord(CString(fresh)).IsEmpty()},
                    {"Name= query", !fresh.empty() && found(local, "Name=fresh", fresh)},
                    {"Keyword= query", !fresh.empty() && found(local, "Keyword=kw1", fresh)},
                    {"Title= query", !fresh.empty() && found(local, "Title=en:comet", fresh)},
                    {"member of box1", !fresh.empty() && member(local, w.box1, fresh)},
                    {"parent box1", !fresh.empty() && parent(local, fresh, w.box1)}};
     }},
    {"add member",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       return db.addToCollection(objectIn(db, local, w.held), objectIn(db, local, w.box2));
     },
     [](LocalDb& local, const World& w) {
       return Views{{"member of box2", member(local, w.box2, w.held)}, {"parent box2", parent(local, w.held, w.box2)}};
     }},
    {"remove member",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       return db.removeFromCollection(objectIn(db, local, w.shared), objectIn(db, local, w.box2));
     },
     [](LocalDb& local, const World& w) {
       return Views{{"not a member of box2", !member(local, w.box2, w.shared)},
                    {"no parent box2", !parent(local, w.shared, w.box2)}};
     }},
    {"move",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       return db.moveObject(objectIn(db, local, w.held), objectIn(db, local, w.box1), objectIn(db, local, w.box2));
     },
     [](LocalDb& local, const World& w) {
       return Views{{"member of box2", member(local, w.box2, w.held)},
                    {"parent box2", parent(local, w.held, w.box2)},
                    {"not member of box1", !member(local, w.box1, w.held)},
                    {"no parent box1", !parent(local, w.held, w.box1)}};
     }},
    {"change attributes",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       return db.modifyAttributes(objectIn(db, local, w.loose), "Keyword", "Keyword=new");
     },
     [](LocalDb& local, const World& w) {
       return Views{{"record says new", keyword(local, w.loose) == "new"},
                    {"found by new", found(local, "Keyword=new", w.loose)},
                    {"not found by old", !found(local, "Keyword=old", w.loose)}};
     }},
    {"delete",
     [](LocalDatabase& db, LocalDb& local, const World& w) { return db.deleteObject(objectIn(db, local, w.loose)); },
     [](LocalDb& local, const World& w) {
       return Views{{"record gone", local.db().getRecord(CString(w.loose)).IsEmpty()},
                    {"not found by name", !found(local, "Name=loose", w.loose)},
                    {"not a member", !member(local, w.box1, w.loose)}};
     }},
    {"insert anchor",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       Ref<KXObject> a(createObject(CString("Type=Anchor\nTAnchor=Src\nTitle=en:Jump\nDest=" + w.shared + "\n")));
       a->setStore(Ref<Store>(&db));
       return db.insertObject(a, objectIn(db, local, w.held), 0);
     },
     [](LocalDb& local, const World& w) {
       const Ids from = local.results(local.fetch(w.held), kRequestAnchors);
       const Ids to = local.results(local.fetch(w.shared), kRequestReferrers);
       return Views{{"anchor from held", from.size() == 1},
                    {"anchor to shared", to.size() == 1},
                    {"the same anchor", from.size() == 1 && to.size() == 1 && from[0] == to[0]}};
     }},
    {"store body",
     [](LocalDatabase& db, LocalDb& local, const World& w) {
       StoreEntry* entry = db.openRequest(objectIn(db, local, w.held), kRequestWrite, nullptr, CString("0"));
       const std::string text = "Comet tails\nand nebulae\n";
       const bool written = entry && db.writeRequest(entry, text.data(), static_cast<std::int32_t>(text.size())) ==
                                         static_cast<std::int32_t>(text.size());
       if (entry) db.closeRequest(entry);
       return written;
     },
     [](LocalDb& local, const World& w) {
       auto words = [&](const std::string& query) {
         return has(local.results(nullptr, kRequestFullText, query), w.held);
       };
       return Views{{"record leads to the body", local.body(local.fetch(w.held)) == "Comet tails\nand nebulae\n"},
                    {"found by its first word", words("en:comet")},
                    {"found by its last word", words("en:nebulae")},
                    {"found by both", words("en:comet&en:tails")}};
     }},
};

// Runs the case in a child killed after its `writes`-th write; true when the
// child finished the operation before that.
bool runKilled(const Case& c, LocalDb& local, const World& w, int writes) {
  local.close();
  const pid_t pid = fork();
  if (pid == 0) {
    ClearObjectCache();
    Ref<LocalDatabase> db(new LocalDatabase(CString("kxlocal:" + local.config())));
    if (db->getError() != 0) _exit(3);
    gWritesLeft = writes;
    block_io::setWriteObserver(&killAtLastWrite);
    const bool ok = c.run(*db, local, w);
    block_io::setWriteObserver(nullptr);
    _exit(ok ? 0 : 4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  local.reopen();
  EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
      << "the operation failed by itself (" << status << ")";
  return WIFEXITED(status);
}

// The database's files as `from` left them, over those of `to`.
void copyFiles(const LocalDb& from, LocalDb& to) {
  to.close();
  for (const auto& file : std::filesystem::directory_iterator(from.dir().path()))
    std::filesystem::copy_file(file.path(), to.dir().path() / file.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  to.reopen();
}

TEST(LocalDatabaseAtomic, AnOperationCutShortAtAnyWriteIsWhollyThereOrWhollyAbsent) {
  LocalDb built;
  const World w = build(built);
  built.close();
  for (const Case& c : kCases) {
    bool finished = false;
    for (int writes = 1; !finished; ++writes) {
      SCOPED_TRACE(std::string(c.name) + ", killed at write " + std::to_string(writes));
      ASSERT_LT(writes, 1000) << "the operation never finishes";
      // Each kill is tried on the world as built.
      LocalDb local;
      copyFiles(built, local);
      for (const auto& [what, seen] : c.look(local, w)) ASSERT_FALSE(seen) << "before: " << what;
      finished = runKilled(c, local, w, writes);
      ASSERT_EQ(local.db().getError(), 0) << local.db().getErrorText().c_str();
      EXPECT_FALSE(local.db().keyedStore()->damaged());
      const Views now = c.look(local, w);
      for (const auto& [what, seen] : now)
        EXPECT_EQ(seen, now.front().second) << what << " disagrees with " << now.front().first;
      if (finished) EXPECT_TRUE(now.front().second) << "a finished operation is there";
      if (HasFailure()) return;
    }
  }
}

}  // namespace
