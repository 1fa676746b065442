// Writes a dictionary data set in the formats the dictionary context reads:
// the configuration (CODE.CFG), the entry tree (CODE.REC, records of kind
// 3), the entry texts (CODE.DAT) and, when asked, two word indexes (CODE.IDX
// for the words of the texts, CODE.HDX for the words of the headings).
//
// The texts lie one after another in the data file, each behind its entry
// mark "@1" and ending with a newline, so that "\n@1" ends every one; a
// final "@1" closes the last. An entry's number is the position of its text
// in the data space (the byte after its "@1"), which is also the value its
// words have in the indexes. The data file's positions begin at 0x100, so
// that no entry has the number 0 of the store root.
//
// A node with children is an inner entry of the tree; its own text, when it
// has one, is its first child, a leaf of code 1 (other leaves have code 2).
// The tree's outermost record holds one entry, the root, whose children are
// the first level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DictionarySourceEntry {
  std::string text;  // with its heading as the first line; empty: no text of its own
  std::vector<DictionarySourceEntry> children;
};

struct DictionaryLayout {
  std::string code;      // K, also the files' base name (upper-cased)
  std::string title;     // A
  std::string subtitle;  // C
  std::string heading;   // H: put before an entry's text when it is read whole
  bool withIndex = true;
  int searchFlags = 0;  // S: 0x2 or 0x8 search every term by its sound
  // The fan-out and depth limit that number the inner entries.
  int fanOut = 40;
  int depthLimit = 4;
};

struct DictionaryWritten {
  bool ok = false;
  std::string error;
  std::string config;                 // the configuration's path
  std::vector<std::uint32_t> leaves;  // the entry numbers, in text order
};

// The position of the first byte of the data file in the data space.
inline constexpr std::uint32_t kDictionaryTextBase = 0x100;
// The entry codes the writer gives.
inline constexpr int kOwnTextCode = 1;
inline constexpr int kLeafCode = 2;

DictionaryWritten WriteDictionary(const std::string& directory, const DictionaryLayout& layout,
                                  const DictionarySourceEntry& root);

// The words of a text as the indexes hold them: runs of letters and digits
// outside markup tags ("<...>"), folded to capitals.
std::vector<std::string> DictionaryWords(const std::string& text);
