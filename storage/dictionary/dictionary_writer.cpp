#include "storage/dictionary/dictionary_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "storage/fulltext/fold.h"
#include "storage/index/index_file.h"

namespace {

// The tree file's place in the data space: far above every entry number an
// entry word can hold (27 bits), so that no entry lies in it.
constexpr std::uint32_t kTreeBase = 0x70000000u;
constexpr int kMaxChildren = 0xFF;
constexpr std::uint32_t kMaxRecordOffset = 0x7FFFFFu;  // 23 bits in an inner word
constexpr std::uint32_t kMaxEntryNumber = 0x7FFFFFFu;  // 27 bits in a leaf word
constexpr std::uint8_t kEntryKind = 16;

struct TreeEntry {
  bool inner = false;
  int code = kLeafCode;
  std::uint32_t number = 0;  // leaves
  std::uint32_t x = 0;       // inner: the highest entry number below
  std::vector<TreeEntry> kids;
  std::uint32_t kidsOffset = 0;
};

std::string capitals(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string hostPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  return dir + (last == '/' || last == '\\' ? "" : "/") + name;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

class Writer {
 public:
  explicit Writer(DictionaryWritten& out) : out_(out) {}

  // The texts in tree order; the tree of entries that leads to them.
  bool build(const DictionarySourceEntry& source, TreeEntry& entry) {
    entry.inner = true;
    if (!source.text.empty()) {
      TreeEntry own;
      if (!addText(source.text, own)) return false;
      own.code = kOwnTextCode;
      entry.kids.push_back(own);
    }
    for (const DictionarySourceEntry& child : source.children) {
      TreeEntry kid;
      if (child.children.empty()) {
        if (child.text.empty()) continue;
        if (!addText(child.text, kid)) return false;
      } else if (!build(child, kid)) {
        return false;
      }
      entry.kids.push_back(std::move(kid));
    }
    if (entry.kids.empty() || entry.kids.size() > kMaxChildren)
      return fail("an entry has no children or more than 255");
    for (const TreeEntry& k : entry.kids) entry.x = std::max(entry.x, k.inner ? k.x : k.number);
    return true;
  }

  // Records in breadth-first order: the root's record at offset 0.
  bool layOut(TreeEntry& root) {
    std::vector<std::vector<TreeEntry>*> records;
    std::vector<TreeEntry> outer;
    outer.push_back(std::move(root));
    records.push_back(&outer);
    std::uint32_t offset = 0;
    std::vector<std::uint32_t> offsets;
    for (size_t r = 0; r < records.size(); ++r) {
      offsets.push_back(offset);
      std::uint32_t size = 3;
      for (TreeEntry& e : *records[r]) {
        size += e.inner ? 8 : 4;
        if (e.inner) records.push_back(&e.kids);
      }
      offset += size;
      if (offset > kMaxRecordOffset) return fail("the entry tree is too large");
    }
    // Each inner entry's children are the record enqueued for it.
    size_t next = 1;
    for (size_t r = 0; r < records.size(); ++r)
      for (TreeEntry& e : *records[r])
        if (e.inner) e.kidsOffset = offsets[next++];
    for (size_t r = 0; r < records.size(); ++r) {
      std::string body(1, static_cast<char>(records[r]->size()));
      for (const TreeEntry& e : *records[r]) {
        if (e.inner) {
          body += le((e.kidsOffset << 9) | (static_cast<std::uint32_t>(e.kids.size()) << 1) | 1u, 4);
          body += le(e.x, 4);
        } else {
          body += le((e.number << 5) | (static_cast<std::uint32_t>(e.code) << 1), 4);
        }
      }
      tree += le(static_cast<std::uint32_t>(body.size()), 2) + body;
    }
    root = std::move(outer.front());
    return true;
  }

  std::string texts;
  std::string tree;
  std::vector<std::pair<std::uint32_t, std::string>> entries;  // number, text

 private:
  bool addText(const std::string& text, TreeEntry& leaf) {
    texts += "@1";
    const std::uint32_t number = kDictionaryTextBase + static_cast<std::uint32_t>(texts.size());
    if (number > kMaxEntryNumber) return fail("the texts are too large");
    texts += text;
    if (texts.back() != '\n') texts += '\n';
    leaf.inner = false;
    leaf.number = number;
    out_.leaves.push_back(number);
    entries.emplace_back(number, text);
    return true;
  }
  bool fail(const char* why) {
    out_.error = why;
    return false;
  }
  DictionaryWritten& out_;
};

bool writeIndex(const std::string& path, const std::vector<std::pair<std::uint32_t, std::string>>& entries,
                bool headingsOnly) {
  if (IndexFile::create(path.c_str()) != 0) return false;
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadWrite, BlockPool::kMaxSlots) != 0) return false;
  // The whole index is one change: its blocks are written when they leave
  // the pool or at the end, not once for every key.
  index.pool().beginChange();
  bool ok = true;
  for (const auto& [number, text] : entries) {
    const std::string words = headingsOnly ? text.substr(0, text.find('\n')) : text;
    std::set<std::string> seen;
    for (const std::string& w : DictionaryWords(words)) {
      if (!seen.insert(w).second) continue;
      IndexEntry e;
      e.highFlags = kEntryKind;
      e.value = number;
      std::string key = w.substr(0, static_cast<size_t>(std::max(index.maxKeyLength(), 1)));
      ok = ok && index.insert(key, e, false) == 0;
    }
  }
  ok = index.pool().endChange() == 0 && ok;
  return index.close() == 0 && ok;
}

}  // namespace

std::vector<std::string> DictionaryWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inTag = false;
  auto end = [&] {
    if (!word.empty()) words.push_back(foldText(word, kCapitalsAndDigits));
    if (!words.empty() && words.back().empty()) words.pop_back();
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '<') inTag = true;
    if (inTag) {
      end();
      if (c == '>') inTag = false;
      continue;
    }
    if (c == '@' && i + 1 < text.size()) {  // an entry's control pair
      end();
      ++i;
      continue;
    }
    if (std::isalnum(c))
      word += static_cast<char>(c);
    else
      end();
  }
  end();
  return words;
}

DictionaryWritten WriteDictionary(const std::string& directory, const DictionaryLayout& layout,
                                  const DictionarySourceEntry& root) {
  DictionaryWritten out;
  if (layout.code.empty() || layout.code.size() > 8) {
    out.error = "a dictionary's code has 1 to 8 characters";
    return out;
  }
  Writer w(out);
  TreeEntry tree;
  if (!w.build(root, tree) || !w.layOut(tree)) return out;
  w.texts += "@1";  // the last text's end mark
  const std::string base = capitals(layout.code);
  const std::string treeName = base + ".REC", textName = base + ".DAT";
  const std::string indexName = base + ".IDX", headingName = base + ".HDX";
  if (!writeFile(hostPath(directory, treeName), w.tree) || !writeFile(hostPath(directory, textName), w.texts)) {
    out.error = "cannot write the dictionary's files into " + directory;
    return out;
  }
  std::string config = "; " + layout.title + ": written by the dictionary writer\n";
  config += "K" + layout.code + "\nA" + layout.title + "\n";
  if (!layout.subtitle.empty()) config += "C" + layout.subtitle + "\n";
  if (!layout.heading.empty()) config += "H" + layout.heading + "\n";
  config += "D" + treeName + " " + std::to_string(kTreeBase) + " " + std::to_string(w.tree.size() + 1) + "\n";
  config += "D" + textName + " " + std::to_string(kDictionaryTextBase) + " " + std::to_string(w.texts.size()) + "\n";
  config += "F3 " + std::to_string(layout.depthLimit) + " " + std::to_string(layout.fanOut) + " 0 0 0\n";
  if (layout.searchFlags) config += "S" + std::to_string(layout.searchFlags) + "\n";
  if (layout.withIndex) {
    if (!writeIndex(hostPath(directory, indexName), w.entries, false) ||
        !writeIndex(hostPath(directory, headingName), w.entries, true)) {
      out.error = "cannot write the dictionary's indexes into " + directory;
      return out;
    }
    config += "I" + indexName + " 1 0 0 0 0\nI" + headingName + " 2 0 0 0 0\n";
  }
  config += "E\n";
  out.config = hostPath(directory, base + ".CFG");
  if (!writeFile(out.config, config)) {
    out.error = "cannot write " + out.config;
    return out;
  }
  out.ok = true;
  return out;
}
