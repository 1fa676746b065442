// Questions asked of the indexes: each answered from one state of them, or
// refused with the reason told once.
#include "core/services/logbook.h"
#include "core/services/message_boxes.h"
#include "storage/localdb/local_database.h"
#include "win/path_map.h"

namespace {

// Questions begun anew because another program changed an index meanwhile,
// at most: the reader's patience bounds them too, but a clock that does not
// move would not.
constexpr int kMostAttempts = 1000;

}  // namespace

std::string LocalDatabase::refusedText(const std::string& path) {
  return win::ShownPath(path) +
         ": part of the file is damaged, and this question needs that part: it cannot be answered. What does not "
         "need it can still be read; nothing can be changed in the database until the file is repaired.";
}

void LocalDatabase::tellUser(const std::string& text) {
  TheLogbook().Write(text.c_str());
  ShowErrorText(text.c_str());
}

void LocalDatabase::beginUserAction() {
  inAction_ = true;
  toldInAction_.clear();
}

void LocalDatabase::tellOncePerAction(const std::string& subject, const std::string& text) {
  if (inAction_ && !toldInAction_.insert(subject).second) {
    TheLogbook().Write(text.c_str());
    return;
  }
  tellUser(text);
}

bool LocalDatabase::askWhole(const std::function<void()>& question, std::string* error) {
  lastRefused_ = false;
  if (!keyed_) return false;
  // Within a question the outermost one asks again, or refuses.
  if (keyed_->inQuestion()) {
    question();
    return keyed_->readTrouble() == KeyedStore::ReadTrouble::kNone;
  }
  const DWORD start = IndexFile::readerTicks();
  for (int attempt = 1;; ++attempt) {
    KeyedStore::Reads reads(*keyed_);
    question();
    const std::string troubleFile = keyed_->troublePath();
    const KeyedStore::ReadTrouble trouble = reads.end();
    if (trouble == KeyedStore::ReadTrouble::kNone) return true;
    // Asked again, the question waits for a change in progress as each
    // read does, and reads the state after it; a database that goes on
    // changing for longer than a reader waits is busy.
    const bool patient = IndexFile::readerTicks() - start < IndexFile::readerPatience() && attempt < kMostAttempts;
    if (trouble == KeyedStore::ReadTrouble::kChanged && patient) continue;
    const bool damaged = trouble == KeyedStore::ReadTrouble::kDamaged;
    const std::string text = damaged ? refusedText(troubleFile) : KeyedStore::busyText(troubleFile);
    if (error)
      *error = text;
    else
      tellOncePerAction(damaged ? troubleFile : text, text);
    lastRefused_ = true;
    ++refusedQuestions_;
    return false;
  }
}
