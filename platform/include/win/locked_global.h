// A global memory block held locked: its address stays valid while the
// holder lives and the block is unlocked when the holder goes. A block the
// holder allocated itself is also freed then, unless Release() handed it on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/kernel.h"

namespace win {

class LockedGlobal {
 public:
  LockedGlobal() = default;
  // Locks a caller's block, which stays the caller's. Empty when `block`
  // is null or no live block.
  explicit LockedGlobal(HGLOBAL block) { Lock(block, false); }
  // A new block of `bytes` made with GlobalAlloc `flags`, locked and owned.
  // Empty when the heap refuses it.
  [[nodiscard]] static LockedGlobal Allocate(DWORD_PTR bytes, UINT flags) {
    LockedGlobal made;
    HGLOBAL block = GlobalAlloc(flags, bytes);
    made.Lock(block, true);
    if (!made && block) GlobalFree(block);
    return made;
  }
  ~LockedGlobal() { Reset(); }
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;
  LockedGlobal(LockedGlobal&& other) noexcept { Take(other); }
  LockedGlobal& operator=(LockedGlobal&& other) noexcept {
    if (this != &other) {
      Reset();
      Take(other);
    }
    return *this;
  }

  std::uint8_t* data() const { return data_; }
  // The block's size when it was locked.
  std::size_t size() const { return size_; }
  HGLOBAL handle() const { return block_; }
  explicit operator bool() const { return data_ != nullptr; }

  // Unlocks the block and hands it to the caller, who frees it from now
  // on; the holder is empty afterwards.
  HGLOBAL Release() {
    HGLOBAL block = block_;
    if (block) GlobalUnlock(block);
    Forget();
    return block;
  }
  // Unlocks the block, and frees it when the holder allocated it; the
  // holder is empty afterwards.
  void Reset() {
    const bool owned = owned_;
    HGLOBAL block = Release();
    if (owned) GlobalFree(block);
  }

 private:
  void Lock(HGLOBAL block, bool owned) {
    if (!block) return;
    const DWORD_PTR size = GlobalSize(block);
    data_ = static_cast<std::uint8_t*>(GlobalLock(block));
    if (!data_) return;
    block_ = block;
    size_ = static_cast<std::size_t>(size);
    owned_ = owned;
  }
  void Take(LockedGlobal& other) {
    block_ = other.block_;
    data_ = other.data_;
    size_ = other.size_;
    owned_ = other.owned_;
    other.Forget();
  }
  void Forget() {
    block_ = nullptr;
    data_ = nullptr;
    size_ = 0;
    owned_ = false;
  }

  HGLOBAL block_ = nullptr;  // null unless locked
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool owned_ = false;
};

}  // namespace win
