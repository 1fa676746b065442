// Server objects for the page tests, made from attribute records by the
// program's object factory (so each has its real class), with the object
// utilities of the reference layer installed. Collections and clusters get
// their member lists at construction, so no store is needed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/objects/kx_object.h"
#include "core/objects/object_utils.h"
#include "core/records/objref.h"
#include "core/stores/store.h"
#include "core/stores/store_registry.h"

namespace pages_test {

class TestObjects {
 public:
  ~TestObjects();
  void Install();
  void Remove();

  // "ObjectID=<id>\nType=Document\nDocumentType=<type>\n" and `extra`.
  Ref<KXObject> Document(std::int32_t id, const char* documentType, const char* extra = "");
  Ref<KXObject> Image(std::int32_t id, const char* extra = "") { return Document(id, "Image", extra); }
  Ref<KXObject> Text(std::int32_t id, const char* extra = "") { return Document(id, "text", extra); }
  Ref<KXObject> Sound(std::int32_t id, const char* extra = "") { return Document(id, "Sound", extra); }
  Ref<KXObject> Movie(std::int32_t id, const char* extra = "") { return Document(id, "Movie", extra); }
  Ref<KXObject> Collection(std::int32_t id, const std::vector<Ref<KXObject>>& members, const char* extra = "");
  Ref<KXObject> MultiCluster(std::int32_t id, const std::vector<Ref<KXObject>>& members, const char* extra = "");
  Ref<KXObject> Cluster(std::int32_t id, const std::vector<Ref<KXObject>>& members, const char* extra = "");
  // A list the client gathers itself (search results, parents, history),
  // made as the commands make it: no store, object id 0, its title lines.
  Ref<KXObject> Gathered(const char* titleLines, const std::vector<Ref<KXObject>>& members);

 private:
  Ref<KXObject> Held(KXObject* object);

  bool installed_ = false;
  ObjectUtilityServices* previousServices_ = nullptr;
  ObjectFactory* previousFactory_ = nullptr;
  std::vector<Ref<KXObject>> held_;
  Ref<Store> store_;
};

}  // namespace pages_test
