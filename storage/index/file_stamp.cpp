#include "storage/index/file_stamp.h"

#include <cstdint>

#include "win/file_transfer.h"
#include "win/kernel.h"

namespace {

std::uint64_t ticksOf(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

bool FileStamp::of(HFILE file, FileStamp& out) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)), &info)) return false;
  out.length = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out.written = ticksOf(info.ftLastWriteTime);
  return true;
}

std::uint64_t FileStamp::now() {
  FILETIME t;
  GetSystemTimeAsFileTime(&t);
  return ticksOf(t);
}
