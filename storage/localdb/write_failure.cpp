// Telling the user that a change could not be stored: one message naming
// the database and the cause, with the same code and text left for the
// store's error query.
#include <cstdio>

#include "storage/index/block_pool.h"
#include "storage/localdb/local_database.h"
#include "win/file_transfer.h"
#include "win/kernel.h"
#include "win/path_map.h"
#include "win/user.h"

namespace {

constexpr const char* kWriteErrorCaption = "Local Database Error";

std::string causeOf(const KeyedStore::WriteFailure& failure) {
  if (failure.indexFull) {
    char text[160];
    std::snprintf(text, sizeof text, "the index is full (%u blocks of %d bytes, the most its format allows)",
                  static_cast<unsigned>(BlockPool::kHighestBlock), failure.blockSize);
    return text;
  }
  if (failure.indexDamaged) return "part of it was found damaged, and a change written into it might spread the damage";
  switch (failure.systemError) {
    case ERROR_DISK_FULL: return "disk full";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
    // The file ends before blocks it held: another program cut it short
    // beneath this one, or it was damaged.
    case ERROR_HANDLE_EOF: return "the file is damaged or cut short";
    case ERROR_SUCCESS: return "a write failed";
    default: return "system error " + std::to_string(failure.systemError);
  }
}

}  // namespace

std::string LocalDatabase::writeFailureText(const KeyedStore::WriteFailure& failure) const {
  std::string text = "The local database " + databaseName() + " could not store the change: " + causeOf(failure) + ".";
  if (!failure.file.empty()) text += "\n(" + win::ShownPath(failure.file) + ")";
  // What a file cut short lost past its end cannot be promised back.
  if (failure.systemError != ERROR_HANDLE_EOF) text += "\nIt still holds everything it held before the change.";
  if (failure.indexFull) text += "\nA new data set takes further documents.";
  if (failure.indexDamaged) text += "\nIt takes no change until it is opened again whole.";
  return text;
}

void LocalDatabase::reportWriteFailure(const KeyedStore::WriteFailure& failure) {
  errorCode = failure.indexFull ? kErrIndexFull : static_cast<std::int32_t>(failure.systemError);
  if (errorCode == 0) errorCode = kErrWriteFailed;
  const std::string text = writeFailureText(failure);
  errorText = CString(text);
  MessageBox(nullptr, text.c_str(), kWriteErrorCaption, MB_OK | MB_ICONSTOP);
}
