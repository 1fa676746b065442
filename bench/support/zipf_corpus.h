// A generated corpus shaped like real text, the same for the same seed on
// every machine: an invented vocabulary whose words are drawn with Zipf's
// law (the word of rank r about 1/r as often as the first), so that a few
// words stand in most documents and most words are rare; frequent words
// short, rare ones long; documents of 30 to 300 words, most of them short
// (a log-normal length), in sentences and paragraphs.
//
// Only the generator's own arithmetic is used (no standard distribution,
// whose results differ between libraries), and each document is drawn
// from its own stream, so document i is the same whatever the corpus size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench_support {

class ZipfCorpus {
 public:
  static constexpr int kVocabulary = 50000;
  static constexpr int kShortest = 30;  // words in a document
  static constexpr int kLongest = 300;
  static constexpr double kMedianLength = 90;

  explicit ZipfCorpus(std::uint64_t seed, int vocabulary = kVocabulary) : seed_(seed) {
    const int size = std::clamp(vocabulary, 1, 1 << 20);
    MakeWords(size);
    // Cumulative weights 1/r: a uniform number finds its rank by bisection.
    cumulative_.reserve(static_cast<size_t>(size));
    double sum = 0;
    for (int r = 1; r <= size; ++r) cumulative_.push_back(sum += 1.0 / r);
  }

  // The vocabulary, the most frequent word first.
  const std::vector<std::string>& words() const { return words_; }

  // The words of document `index`, in order.
  std::vector<int> DocumentRanks(int index) const {
    std::mt19937_64 rng(Mix(seed_ ^ (0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(index) + 1))));
    const int length = Length(rng);
    std::vector<int> ranks;
    ranks.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) ranks.push_back(Rank(rng));
    return ranks;
  }

  // Document `index` as text: sentences of 5-20 words, a capital first,
  // a full stop after; a line break after every few sentences.
  std::string Document(int index) const {
    const std::vector<int> ranks = DocumentRanks(index);
    std::mt19937_64 rng(Mix(seed_ + 0x51ED27ull * (static_cast<std::uint64_t>(index) + 1)));
    std::string text;
    int sentenceLeft = 0, sentences = 0;
    for (size_t i = 0; i < ranks.size(); ++i) {
      std::string word = words_[static_cast<size_t>(ranks[i])];
      if (sentenceLeft == 0) {
        sentenceLeft = 5 + static_cast<int>(rng() % 16);
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
      }
      text += word;
      --sentenceLeft;
      const bool last = i + 1 == ranks.size();
      if (sentenceLeft == 0 || last) {
        text += '.';
        ++sentences;
        sentenceLeft = 0;
        text += last || sentences % 4 == 0 ? '\n' : ' ';
      } else {
        text += rng() % 9 == 0 ? ", " : " ";
      }
    }
    return text;
  }

  std::vector<std::string> Documents(int count) const {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) out.push_back(Document(i));
    return out;
  }

 private:
  static std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
  // A number in [0, 1) from 53 bits of the stream.
  static double Uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

  int Rank(std::mt19937_64& rng) const {
    const double u = Uniform(rng) * cumulative_.back();
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
    return static_cast<int>(std::min<std::ptrdiff_t>(at - cumulative_.begin(), std::ssize(cumulative_) - 1));
  }

  // Log-normal around the median, cut to the shortest and longest.
  int Length(std::mt19937_64& rng) const {
    const double u1 = 1.0 - Uniform(rng), u2 = Uniform(rng);
    const double normal = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    const double length = kMedianLength * std::exp(0.55 * normal);
    return std::clamp(static_cast<int>(length), kShortest, kLongest);
  }

  // Words of invented syllables, all different: one for the hundred most
  // frequent, two or three further down, three or four for the rarest
  // (some 2.5 letters a syllable: words of 8 letters, 5 in running text).
  void MakeWords(int count) {
    static const char* const kOnsets[] = {"b", "d", "f", "g", "h",  "k",  "l",  "m",  "n",  "p",  "r", "s",
                                          "t", "v", "w", "z", "b",  "d",  "k",  "l",  "m",  "n",  "r", "s",
                                          "t", "",  "",  "",  "br", "dr", "kl", "st", "tr", "sk", "gr"};
    static const char* const kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "i", "o", "a", "e", "y", "ai", "ou"};
    static const char* const kCodas[] = {"", "", "", "", "", "", "", "", "n", "r", "l", "s", "m", "k", "nd", "st"};
    std::mt19937_64 rng(Mix(seed_ ^ 0xC0FFEEull));
    std::unordered_set<std::string> seen = {"and", "or", "not", "near", "entry"};
    words_.reserve(static_cast<size_t>(count));
    while (static_cast<int>(words_.size()) < count) {
      const double rank = static_cast<double>(words_.size()) + 1;
      const int syllables =
          rank <= 100 ? 1 : std::clamp(1 + static_cast<int>(std::log10(rank) * 0.45 + Uniform(rng)), 1, 4);
      std::string word;
      for (int s = 0; s < syllables; ++s) {
        word += kOnsets[rng() % std::size(kOnsets)];
        word += kVowels[rng() % std::size(kVowels)];
        word += kCodas[rng() % std::size(kCodas)];
      }
      if (word.size() < 2 || !seen.insert(word).second) continue;
      words_.push_back(std::move(word));
    }
  }

  std::uint64_t seed_;
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
};

}  // namespace bench_support
