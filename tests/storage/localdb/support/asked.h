// Questions of a user asked of a local database, and what each gave: the
// objects delivered or the record, or a refusal; and the message boxes it
// showed. Asked in this program, or in one that may not write the files
// (the user "nobody"), which hands what it met back.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "core/objects/kx_object.h"
#include "storage/localdb/local_database.h"

namespace localdb_testing {

// A request of a kind and text (of the collection, for its members), or
// the record of an object named by its id text (kind 0).
struct Question {
  int kind;
  std::string text;
};

constexpr const char* kRefused = "<refused>";

// The sorted id texts of the objects delivered, the record's text (empty:
// no such object), or kRefused (an empty record with a box is a refusal);
// and the boxes the question showed.
struct Answer {
  std::vector<std::string> got;
  size_t boxes = 0;
  bool refused() const { return got.size() == 1 && got[0] == kRefused; }
};

// With `records` clear, a request's objects are not read: its answer is
// the ids the question found (and a question whose objects a damaged index
// keeps from reading is not refused).
Answer Ask(LocalDatabase& db, const Ref<KXObject>& collection, const Question& question, bool records = true);

// A logbook line is a box of its own when the logbook has no file (or one
// that cannot be written, which is told in a box too): for as long as this
// lives, the logbook writes its lines nowhere, whatever test set it before.
class QuietLogbook {
 public:
  QuietLogbook();
  ~QuietLogbook();
  QuietLogbook(const QuietLogbook&) = delete;
  QuietLogbook& operator=(const QuietLogbook&) = delete;

 private:
  std::string before_;
};

// One open of the data set of `config`: refused (with its text), or the
// boxes the open showed and the answer of each question, the members
// asked of the collection whose id text is `collection`. Each line of the
// logbook is a box too unless the logbook writes to a file (QuietLogbook).
struct Opened {
  bool refused = false;
  std::string error;
  size_t boxes = 0;
  std::vector<Answer> answers;
};
Opened OpenAndAsk(const std::string& config, const std::string& collection, const std::vector<Question>& questions,
                  bool records = true);
// The same in a child process that may not write the files (the files and
// their folder must be readable by others).
Opened OpenAndAskAsReader(const std::string& config, const std::string& collection,
                          const std::vector<Question>& questions, bool records = true);

// Deletes every object of `objects` (and lets go of them): their id texts.
std::set<std::string> DeleteEach(LocalDatabase& db, std::vector<Ref<KXObject>>& objects);

// Whether an answer holds an object of `deleted` (id texts), or the record
// of one.
bool HoldsAnyOf(const Answer& answer, const std::set<std::string>& deleted);

}  // namespace localdb_testing
