// Whether the local database refused a question (and told why in its own
// box) while a command ran: a command that then found nothing has nothing
// to tell as "none found".
#pragma once

#include "storage/localdb/local_database.h"

class RefusalWatch {
 public:
  RefusalWatch() : before_(LocalDatabase::refusedQuestions()) {}
  bool refused() const { return LocalDatabase::refusedQuestions() != before_; }

 private:
  int before_;
};
