// Working memory of a conversion taken from the global heap, so that a size
// a file asks for is refused by the heap's limit (1 GiB) and reported as
// missing memory instead of ending the program. Freed with the object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/kernel.h"
#include "win/locked_global.h"

namespace plugins {

class ScratchBlock {
 public:
  ScratchBlock() = default;
  // `zeroed`: the bytes start as zeros.
  // Test with operator bool whether the heap gave that much.
  explicit ScratchBlock(std::uint64_t bytes, bool zeroed = false) { static_cast<void>(Allocate(bytes, zeroed)); }

  // False when the heap cannot give that much (the block is then empty).
  [[nodiscard]] bool Allocate(std::uint64_t bytes, bool zeroed = false) {
    Free();
    if (bytes > (std::uint64_t{1} << 30)) return false;
    block_ = win::LockedGlobal::Allocate(static_cast<DWORD_PTR>(bytes), zeroed ? GHND : GMEM_MOVEABLE);
    return static_cast<bool>(block_);
  }
  std::uint8_t* data() const { return block_.data(); }
  std::size_t size() const { return block_.size(); }
  explicit operator bool() const { return static_cast<bool>(block_); }

  // Gives the block back; the object is empty afterwards.
  void Free() { block_.Reset(); }

 private:
  win::LockedGlobal block_;
};

}  // namespace plugins
