/*
 * Keeps the settings tree in memory and turns it into its text form and back. A lookup splits the
 * path, folds each name and walks down from Root; Find only looks, while Make adds what is
 * missing, so reading never creates a key. Parse builds a tree through the same Make, and lines it
 * cannot read travel with a key as raw text, even past DeleteKey, until Serialize writes them out
 * again. The tree takes no lock, so threads sharing one must order their calls.
 */
#include "platform/RegistryTree.h"

#include <charconv>

#include "foundation/text/TextRoutines.h"

namespace tavelmir {

// The three makers set the kind and its one field and leave the other fields at their defaults.
// operator== compares all fields, so values made this way are equal exactly when kind and content
// agree.
TRegistryValue TRegistryValue::OfString(std::string text) {
  TRegistryValue v;
  v.Kind = TRegistryValueKind::String;
  v.Text = std::move(text);
  return v;
}

TRegistryValue TRegistryValue::OfInteger(int32_t number) {
  TRegistryValue v;
  v.Kind = TRegistryValueKind::Integer;
  v.Number = number;
  return v;
}

TRegistryValue TRegistryValue::OfBinary(std::vector<uint8_t> bytes) {
  TRegistryValue v;
  v.Kind = TRegistryValueKind::Binary;
  v.Bytes = std::move(bytes);
  return v;
}

// Folds only A to Z, independent of the locale; bytes from 128 up pass unchanged, so accented
// letters in different case remain different names. Each map lookup must use the folded form, or
// it misses.
std::string FoldRegistryName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Entries are keyed by the folded name and keep the name as first written.
struct TRegistryTree::TKey {
  // The spelling KeyNames and Serialize give out. It stays empty for the root, which never gets a
  // header line.
  std::string Name;
  std::map<std::string, std::pair<std::string, TRegistryValue>> Values;
  // Ordered by folded name, so listings and the text form come out in the same order however the
  // keys were added.
  std::map<std::string, std::unique_ptr<TKey>> Keys;
  // Lines under this key that could not be read, byte for byte.
  std::vector<std::string> Unread;
};

TRegistryTree::TRegistryTree() : Root(std::make_unique<TKey>()) {}
// Defaulted here, where TKey is complete, because destroying or moving the unique_ptr needs its
// definition. A tree that was moved from has a null Root and may only be destroyed or assigned to.
TRegistryTree::~TRegistryTree() = default;
TRegistryTree::TRegistryTree(TRegistryTree&&) noexcept = default;
TRegistryTree& TRegistryTree::operator=(TRegistryTree&&) noexcept = default;

// Only stretches with end > start become names: "\A\\B" gives "A" and "B", and "" or "\" gives an
// empty list, which stands for the root.
std::vector<std::string> TRegistryTree::SplitPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Null when any name on the way is missing. An empty path finds the root, so KeyExists("") is
// true.
const TRegistryTree::TKey* TRegistryTree::Find(std::string_view path) const {
  const TKey* key = Root.get();
  for (const std::string& part : SplitPath(path)) {
    auto it = key->Keys.find(FoldRegistryName(part));
    if (it == key->Keys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

TRegistryTree::TKey* TRegistryTree::Make(std::string_view path) {
  TKey* key = Root.get();
  for (const std::string& part : SplitPath(path)) {
    // The lookup inserts an empty slot for an unknown name, and the null pointer then shows that
    // the key must be made. An existing key keeps its first spelling.
    auto& slot = key->Keys[FoldRegistryName(part)];
    if (!slot) {
      slot = std::make_unique<TKey>();
      slot->Name = part;
    }
    key = slot.get();
  }
  return key;
}

bool TRegistryTree::KeyExists(std::string_view path) const { return Find(path) != nullptr; }

void TRegistryTree::CreateKey(std::string_view path) { Make(path); }

// Walks to the parent rather than calling Find on the whole path, because the parent's map owns
// the key and must do the erasing.
bool TRegistryTree::DeleteKey(std::string_view path) {
  std::vector<std::string> parts = SplitPath(path);
  if (parts.empty()) return false;  // the root stays
  const std::string last = FoldRegistryName(parts.back());
  parts.pop_back();
  TKey* parent = Root.get();
  for (const std::string& part : parts) {
    auto it = parent->Keys.find(FoldRegistryName(part));
    if (it == parent->Keys.end()) return false;
    parent = it->second.get();
  }
  auto it = parent->Keys.find(last);
  if (it == parent->Keys.end()) return false;
  // Unreadable lines are not the key's values (they may follow a damaged
  // header): they stay, with the parent.
  std::vector<const TKey*> stack{it->second.get()};
  // Gathers the unreadable lines of the whole subtree. This must come before the erase below,
  // which frees every key on the stack.
  while (!stack.empty()) {
    const TKey* key = stack.back();
    stack.pop_back();
    parent->Unread.insert(parent->Unread.end(), key->Unread.begin(), key->Unread.end());
    for (const auto& [folded, sub] : key->Keys) stack.push_back(sub.get());
  }
  parent->Keys.erase(it);
  return true;
}

std::vector<std::string> TRegistryTree::KeyNames(std::string_view path) const {
  std::vector<std::string> names;
  if (const TKey* key = Find(path))
    for (const auto& [folded, sub] : key->Keys) names.push_back(sub->Name);
  return names;
}

std::optional<TRegistryValue> TRegistryTree::ReadValue(std::string_view path, std::string_view name) const {
  const TKey* key = Find(path);
  if (!key) return std::nullopt;
  auto it = key->Values.find(FoldRegistryName(name));
  if (it == key->Values.end()) return std::nullopt;
  return it->second.second;
}

// Writing over a value replaces its kind and content but not the spelling of its name: "Size"
// written again as "SIZE" is still listed as "Size".
void TRegistryTree::WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) {
  TKey* key = Make(path);
  auto [it, inserted] = key->Values.try_emplace(FoldRegistryName(name), std::string(name), value);
  if (!inserted) it->second.second = value;
}

bool TRegistryTree::DeleteValue(std::string_view path, std::string_view name) {
  // Make would create a missing key, so the check keeps a delete from adding one.
  if (!KeyExists(path)) return false;
  return Make(path)->Values.erase(FoldRegistryName(name)) > 0;
}

std::vector<std::string> TRegistryTree::ValueNames(std::string_view path) const {
  std::vector<std::string> names;
  if (const TKey* key = Find(path))
    for (const auto& [folded, entry] : key->Values) names.push_back(entry.first);
  return names;
}

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Bytes from 128 up are written as they are, so UTF-8 text stays legible. With "=" in alsoEscape,
// the name "a=1%" becomes "a%3D1%25".
void AppendEscaped(std::string& out, std::string_view text, std::string_view alsoEscape) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || c == '%' || alsoEscape.find(c) != std::string_view::npos) {
      out += '%';
      out += HexDigits[byte >> 4];
      out += HexDigits[byte & 15];
    } else {
      out += c;
    }
  }
}

// Accepts any byte written as %XX, not just those AppendEscaped would escape. On false, `out` may
// hold the part decoded so far and must not be used.
bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return false;
    const int high = HexDigitValue(text[i + 1]), low = HexDigitValue(text[i + 2]);
    if (high == kNotHexDigit || low == kNotHexDigit) return false;
    out += static_cast<char>((high << 4) | low);
    i += 2;
  }
  return true;
}

}  // namespace

std::string TRegistryTree::Serialize() const {
  std::string out(FormatLine);
  out += '\n';
  const auto appendUnread = [&out](const TKey& key) {
    for (const std::string& line : key.Unread) {
      out += line;
      out += '\n';
    }
  };
  // The root's lines go before the first header, since Parse gives lines found there back to the
  // root.
  appendUnread(*Root);
  // Depth first; each key is written with its full path, so empty keys survive.
  struct TFrame {
    const TKey* Key;
    std::string Path;
  };
  std::vector<TFrame> stack;
  // Pushed in reverse so that they pop in sorted order: with keys A and B, A and everything below
  // it is written before B.
  for (auto it = Root->Keys.rbegin(); it != Root->Keys.rend(); ++it) stack.push_back({it->second.get(), it->second->Name});
  while (!stack.empty()) {
    TFrame frame = std::move(stack.back());
    stack.pop_back();
    out += '[';
    AppendEscaped(out, frame.Path, "]");
    out += "]\n";
    for (const auto& [folded, entry] : frame.Key->Values) {
      const TRegistryValue& value = entry.second;
      switch (value.Kind) {
        case TRegistryValueKind::String: out += "s "; break;
        case TRegistryValueKind::Integer: out += "i "; break;
        case TRegistryValueKind::Binary: out += "b "; break;
      }
      AppendEscaped(out, entry.first, "=");
      out += '=';
      switch (value.Kind) {
        case TRegistryValueKind::String: AppendEscaped(out, value.Text, ""); break;
        case TRegistryValueKind::Integer: out += std::to_string(value.Number); break;
        case TRegistryValueKind::Binary:
          for (uint8_t b : value.Bytes) {
            out += HexDigits[b >> 4];
            out += HexDigits[b & 15];
          }
          break;
      }
      out += '\n';
    }
    // Must follow the key's values: a damaged header among these lines makes Parse stop accepting
    // values until the next good header.
    appendUnread(*frame.Key);
    for (auto it = frame.Key->Keys.rbegin(); it != frame.Key->Keys.rend(); ++it)
      stack.push_back({it->second.get(), frame.Path + "\\" + it->second->Name});
  }
  return out;
}

// Never fails as a whole; each line is either taken in or kept raw. Empty lines and the format
// line are dropped, as Serialize needs neither.
TRegistryTree TRegistryTree::Parse(std::string_view text) {
  TRegistryTree tree;
  // Values go into `current`; lines that cannot be read stay with `holder`,
  // the last key read well (the root before any), so a damaged header never
  // files its values under another key.
  TKey* current = nullptr;
  TKey* holder = tree.Root.get();
  std::string path, name, decoded;
  size_t start = 0;
  bool first = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    std::string_view line = raw;
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first line can be the format line, compared after a trailing CR is removed. A
    // second copy further down is kept as unreadable.
    const bool formatLine = first && line == FormatLine;
    first = false;
    if (formatLine || line.empty()) continue;
    const auto keep = [&] {
      // Stores `raw` rather than `line`, so a CR at the end survives the round trip.
      holder->Unread.emplace_back(raw);
      ++tree.UnreadLines;
    };
    if (line.front() == '[') {
      // A header naming no key ("[]", "[\\]") is kept too: the root holds no values.
      if (line.size() >= 2 && line.back() == ']' && Unescape(line.substr(1, line.size() - 2), path) &&
          !SplitPath(path).empty()) {
        // A header seen twice leads to the same key, and its values are merged.
        current = holder = tree.Make(path);
      } else {
        current = nullptr;
        keep();
      }
      continue;
    }
    // `current` is null before the first header and after a damaged one, so value lines there are
    // kept raw even when well formed.
    if (!current || line.size() < 3 || line[1] != ' ') {
      keep();
      continue;
    }
    // The first "=" ends the name, because names have theirs escaped; the text may hold more. "s
    // a=b=c" is the name "a" with the text "b=c".
    const size_t equals = line.find('=', 2);
    if (equals == std::string_view::npos || !Unescape(line.substr(2, equals - 2), name) || name.empty()) {
      keep();
      continue;
    }
    const std::string_view body = line.substr(equals + 1);
    std::optional<TRegistryValue> value;
    if (line[0] == 's') {
      if (Unescape(body, decoded)) value = TRegistryValue::OfString(decoded);
    } else if (line[0] == 'i') {
      int32_t number = 0;
      auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), number);
      // The number must fill the whole body and fit 32 bits; "12x" or "2147483648" is kept raw
      // rather than cut or wrapped.
      if (ec == std::errc() && ptr == body.data() + body.size()) value = TRegistryValue::OfInteger(number);
    } else if (line[0] == 'b' && body.size() % 2 == 0) {
      std::vector<uint8_t> bytes(body.size() / 2);
      bool ok = true;
      for (size_t i = 0; i < bytes.size() && ok; ++i) {
        const int high = HexDigitValue(body[2 * i]), low = HexDigitValue(body[2 * i + 1]);
        ok = high != kNotHexDigit && low != kNotHexDigit;
        bytes[i] = static_cast<uint8_t>((high << 4) | (low & 15));
      }
      if (ok) value = TRegistryValue::OfBinary(std::move(bytes));
    }
    if (!value) {
      keep();
      continue;
    }
    // When a name occurs twice under a key, the later value wins and the first spelling stays.
    auto [it, inserted] = current->Values.try_emplace(FoldRegistryName(name), name, *value);
    if (!inserted) it->second.second = std::move(*value);
  }
  return tree;
}

}  // namespace tavelmir
