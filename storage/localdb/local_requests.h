// The request handles of the local database: document transfers (reading a
// body, storing one) and result lists of queries, relations and searches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search/result_set.h"
#include "core/stores/store.h"
#include "storage/localdb/data_item.h"

struct DocumentRequest : StoreEntry {
  ~DocumentRequest() override;

  std::int32_t position = -1;  // bytes delivered; -1 before the first read
  std::int32_t size = -1;      // -1: a dictionary entry, ended by its mark
  std::string localFile;
  bool hasItem = false;
  DataItem item;
  bool writing = false;
  bool failed = false;  // an append failed: the body is not stored
  WriteItem write;
  std::string pendingLine;
  bool outsideTag = true;
  bool indexText = false;
  // The folded words of the text, indexed together with the record that
  // leads to the body when the body is finished: one change, so that a kill
  // leaves either the body findable by all its words or none of it.
  // Gathered as they come, sorted and made distinct now and then (see
  // `distinctWords`): a tree of them cost a node for every word.
  std::vector<std::string> words;
  size_t distinctWords = 0;  // the leading words known sorted and distinct
  HFILE file = HFILE_ERROR;
  // Reading a dictionary entry: its end mark was met, and the last byte
  // delivered (a mark may begin in one piece and end in the next).
  bool entryEnded = false;
  char lastDelivered = 0;
  // The bytes of the dictionary's heading delivered before the entry's
  // text, and those of it still to deliver when the first piece was small.
  std::int32_t lead = 0;
  std::string leadLeft;
};

struct QueryRequest : StoreEntry {
  std::string query;
  std::unique_ptr<ResultSet> results;
};
