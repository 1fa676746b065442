// Writes the sample dictionaries (data/sample/glossary/*.txt) in the
// dictionary's own formats, beside the sample local database, where the
// collections that name them by their codes find them.
//
//   make_sample_dictionary <output directory> <source>...
//
// It also writes the list file SAMPLE.ML, which opens the sample data set
// (SAMPLE.CFG, number 33) and the dictionaries (40 and on) at once.
//
// A source: "%code", "%title", "%heading" and "%index no" lines set the
// dictionary's code, title, entry heading and whether it gets word indexes;
// "* ", "** " and "*** " begin an entry of that level with its heading; the
// other lines up to the next entry are its text ("#" lines are comments).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/dictionary/dictionary_writer.h"

namespace {

struct Source {
  DictionaryLayout layout;
  DictionarySourceEntry root;
};

// An entry's text as the client reads it: its heading, then its paragraphs.
std::string entryText(const std::string& heading, const std::vector<std::string>& lines) {
  std::string text = "<H1>" + heading + "</H1>\n";
  bool paragraph = true;
  for (const std::string& l : lines) {
    if (l.empty()) {
      paragraph = true;
      continue;
    }
    text += (paragraph ? "<P>" : "") + l + "\n";
    paragraph = false;
  }
  return text;
}

bool readSource(const char* path, Source& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot read ") + path;
    return false;
  }
  std::vector<DictionarySourceEntry*> open{&out.root};  // the entries of each level being filled
  std::string heading;
  std::vector<std::string> lines;
  DictionarySourceEntry* current = nullptr;
  auto finish = [&] {
    if (current) current->text = entryText(heading, lines);
    lines.clear();
  };
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (!line.empty() && line[0] == '%') {
      std::istringstream words(line.substr(1));
      std::string key, value;
      words >> key;
      std::getline(words >> std::ws, value);
      if (key == "code")
        out.layout.code = value;
      else if (key == "title")
        out.layout.title = value;
      else if (key == "subtitle")
        out.layout.subtitle = value;
      else if (key == "heading")
        out.layout.heading = value;
      else if (key == "index")
        out.layout.withIndex = value != "no";
      continue;
    }
    size_t level = line.find_first_not_of('*');
    if (level != std::string::npos && level > 0 && line[level] == ' ') {
      if (level > open.size()) {
        error = std::string(path) + ":" + std::to_string(number) + ": an entry without the one above it";
        return false;
      }
      finish();
      open.resize(level);
      open.back()->children.emplace_back();
      current = &open.back()->children.back();
      open.push_back(current);
      heading = line.substr(level + 1);
      continue;
    }
    if (current) lines.push_back(line);
  }
  finish();
  if (out.layout.code.empty()) {
    error = std::string(path) + ": no %code line";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_sample_dictionary <output directory> <source>...\n");
    return 2;
  }
  std::string list = "33 SAMPLE.CFG\n";
  for (int i = 2; i < argc; ++i) {
    Source source;
    std::string error;
    if (!readSource(argv[i], source, error)) {
      std::fprintf(stderr, "make_sample_dictionary: %s\n", error.c_str());
      return 1;
    }
    const DictionaryWritten written = WriteDictionary(argv[1], source.layout, source.root);
    if (!written.ok) {
      std::fprintf(stderr, "make_sample_dictionary: %s: %s\n", argv[i], written.error.c_str());
      return 1;
    }
    std::printf("%s: %zu entries\n", written.config.c_str(), written.leaves.size());
    const size_t slash = written.config.find_last_of('/');
    list += std::to_string(38 + i) + " " + written.config.substr(slash + 1) + "\n";
  }
  std::ofstream ml(std::string(argv[1]) + "/SAMPLE.ML", std::ios::binary);
  ml << list;
  if (!ml.flush()) {
    std::fprintf(stderr, "make_sample_dictionary: cannot write the list file\n");
    return 1;
  }
  return 0;
}
