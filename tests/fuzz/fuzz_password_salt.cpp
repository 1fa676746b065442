// fuzz-libs: zemra_net
//
// Input: the salt a password is hashed with, which is the hash the server
// stores for a user (up to the first NUL), then the password (up to the
// next). What must hold: the hash is the salt's two characters (an empty
// salt stands for "..", one character for itself twice) and eleven of the
// alphabet; it verifies against itself as the salt; only the password's
// first eight characters count; and with a salt of the alphabet it is what
// the system's crypt(3) makes.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/codecs/crypt.h"
#include "fuzz_check.h"

namespace {

constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool InAlphabet(char c) { return c != '\0' && std::strchr(kAlphabet, c) != nullptr; }

// The system's crypt(3), taken from its library at run time.
using SystemCrypt = char* (*)(const char*, const char*);
SystemCrypt System() {
  static void* library = dlopen("libcrypt.so.1", RTLD_NOW | RTLD_LOCAL);
  static SystemCrypt found = library ? reinterpret_cast<SystemCrypt>(dlsym(library, "crypt")) : nullptr;
  if (!found) std::abort();
  return found;
}

std::string Hash(const std::string& key, const std::string& salt) {
  char out[kxcrypt::kHashSize];
  kxcrypt::cryptInto(key.c_str(), salt.c_str(), out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string salt = input.substr(0, nul);
  const std::string key = nul == std::string::npos ? std::string() : input.substr(nul + 1).c_str();

  const std::string hash = Hash(key, salt);
  check(hash.size() == 13);
  const char first = salt.empty() ? '.' : salt[0];
  const char second = salt.size() < 2 ? first : salt[1];
  check(hash[0] == first && hash[1] == second);
  for (std::size_t i = 2; i < hash.size(); ++i) check(InAlphabet(hash[i]));
  check(Hash(key, hash) == hash);
  check(std::string(kxcrypt::crypt(key.c_str(), salt.c_str())) == hash);
  if (key.size() > 8) check(Hash(key.substr(0, 8), salt) == hash);

  // Asked with the eight characters that count: the system refuses
  // passwords past its own limit of length.
  if (InAlphabet(first) && InAlphabet(second)) {
    const char pair[3] = {first, second, '\0'};
    const char* theirs = System()(key.substr(0, 8).c_str(), pair);
    check(theirs && hash == theirs);
  }
  return 0;
}
