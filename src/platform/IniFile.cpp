/*
 * Keeps an INI document as a list of sections, each a list of lines, with case-insensitive indexes
 * on top for lookup. Loading splits the text into lines and feeds them to FindOrAdd and
 * Section::Add; reads go through Find and Section::Get; Text joins everything again in list order.
 * The lists own the data and fix the order, while the indexes hold only pointers or line numbers,
 * so each removal must be followed by the matching Reindex.
 */
#include "platform/IniFile.h"

#include "platform/NumberText.h"
#include "platform/TextCase.h"
#include "platform/TextTrim.h"

namespace kq {

// A line of a section: a key and value, or (key empty, raw set) a comment or
// other line that is written back unchanged.
struct IniFile::Section {
  // For a raw line the code puts the whole text into key and leaves value empty, so a search by
  // key must skip raw lines.
  struct Line {
    std::wstring key;
    std::wstring value;
    bool raw = false;
  };
  // Small sections are searched line by line; a key index pays off (and is
  // kept) only from this size on. Allocations are dear under Wine.
  static constexpr size_t kIndexFrom = 16;

  std::wstring name;
  std::vector<Line> lines;
  // Filled only while lines holds at least kIndexFrom entries, raw ones included; below that it
  // may not be consulted.
  std::unordered_map<std::wstring, size_t, TextCaseHash, TextCaseEqual> keys;  // key -> first line

  size_t FindLine(std::wstring_view key) const {
    if (lines.size() >= kIndexFrom) {
      const auto it = keys.find(key);
      return it == keys.end() ? std::wstring::npos : it->second;
    }
    // Going forward returns the first of equal keys, the same one that the index keeps.
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].raw && SameText(lines[i].key, key)) return i;
    return std::wstring::npos;
  }
  const Line* Get(std::wstring_view key) const {
    const size_t i = FindLine(key);
    return i == std::wstring::npos ? nullptr : &lines[i];
  }
  // The 16th line builds the whole index at once and later lines are entered singly. emplace
  // ignores a key already present, so a later duplicate never hides the first.
  void Add(Line l) {
    lines.push_back(std::move(l));
    if (lines.size() > kIndexFrom) {
      if (!lines.back().raw) keys.emplace(lines.back().key, lines.size() - 1);
    } else if (lines.size() == kIndexFrom) {
      Reindex();
    }
  }
  // Needed after lines are removed, because the stored positions shift. If the section shrank
  // below the threshold, the index just stays empty.
  void Reindex() {
    keys.clear();
    if (lines.size() < kIndexFrom) return;
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].raw) keys.emplace(lines[i].key, i);  // keeps the first of equal keys
  }
};

// These are defaulted here and not in the header because destroying the unique_ptr elements needs
// the complete Section type. Moving keeps index_ valid, since the sections stay at their heap
// addresses.
IniFile::IniFile() = default;
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

void IniFile::Clear() {
  preamble_.clear();
  sections_.clear();
  index_.clear();
}

IniFile::Section* IniFile::Find(std::wstring_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? nullptr : it->second;
}

// The returned reference survives later additions: the vector may regrow, but it moves only the
// pointers and not the sections. LoadFromText relies on this for its current section.
IniFile::Section& IniFile::FindOrAdd(std::wstring_view name) {
  const auto it = index_.find(name);
  if (it != index_.end()) return *it->second;
  sections_.push_back(std::make_unique<Section>());
  Section* s = sections_.back().get();
  s->name = std::wstring(name);
  s->lines.reserve(4);  // typical sections are small; saves regrowing
  index_.emplace(s->name, s);
  return *s;
}

void IniFile::Reindex() {
  index_.clear();
  for (const auto& s : sections_) index_.emplace(s->name, s.get());
}

// Replaces the whole document but leaves encoding_ as it was. CR, LF and CR LF each end a line;
// blank lines are dropped, so Text does not bring them back.
void IniFile::LoadFromText(std::wstring_view text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  // With pos equal to the size one last empty line is read and skipped; pos then passes the size
  // and the loop ends.
  while (pos <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", pos);
    if (end == std::wstring_view::npos) end = text.size();
    const std::wstring_view line = TrimView(text.substr(pos, end - pos));
    if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
    pos = end + 1;
    if (line.empty()) continue;
    // The two brackets differ, so a match means at least two characters and size() - 2 cannot
    // wrap. "[]" gives a section with an empty name.
    if (line.front() == L'[' && line.back() == L']') {
      // A repeated section continues the first one of that name.
      current = &FindOrAdd(TrimView(line.substr(1, line.size() - 2)));
      continue;
    }
    if (!current) {
      preamble_.emplace_back(line);
      continue;
    }
    const size_t eq = line.find(L'=');
    Section::Line l;
    // The semicolon test keeps a comment such as "; a=b" from being split into a key and value.
    // Otherwise the first "=" splits, so "a=b=c" has the value "b=c".
    if (eq == std::wstring_view::npos || line.front() == L';') {
      l.key = std::wstring(line);
      l.raw = true;
    } else {
      l.key = std::wstring(TrimView(line.substr(0, eq)));
      l.value = std::wstring(TrimView(line.substr(eq + 1)));
    }
    current->Add(std::move(l));
  }
}

void IniFile::LoadFromBytes(std::string_view bytes) {
  DecodedText d = DecodeTextBytes(bytes);
  // Remembered so that saving writes the encoding that was read.
  encoding_ = d.encoding;
  LoadFromText(d.text);
}

bool IniFile::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    Clear();
    return false;
  }
  LoadFromBytes(bytes);
  return true;
}

// The first pass adds up the length so that the string is allocated once. 4 stands for the
// brackets and CR LF, 3 for "=" and CR LF; a raw line has no "=", so the sum is one too high
// there, which does no harm.
std::wstring IniFile::Text() const {
  size_t size = 0;
  for (const auto& p : preamble_) size += p.size() + 2;
  for (const auto& s : sections_) {
    size += s->name.size() + 4;
    for (const auto& l : s->lines) size += l.key.size() + l.value.size() + 3;
  }
  std::wstring out;
  out.reserve(size);
  for (const auto& p : preamble_) out.append(p).append(L"\r\n");
  for (const auto& s : sections_) {
    out.append(1, L'[').append(s->name).append(L"]\r\n");
    for (const auto& l : s->lines) {
      out.append(l.key);
      if (!l.raw) out.append(1, L'=').append(l.value);
      out.append(L"\r\n");
    }
  }
  return out;
}

bool IniFile::SaveToFile(const std::wstring& path) const { return WriteFileBytes(path, SaveToBytes()); }

std::wstring IniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                 std::wstring_view fallback) const {
  const Section* s = Find(section);
  const Section::Line* l = s ? s->Get(key) : nullptr;
  return l ? l->value : std::wstring(fallback);
}

int32_t IniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int32_t fallback) const {
  const Section* s = Find(section);
  const Section::Line* l = s ? s->Get(key) : nullptr;
  return l ? StrToIntDef(l->value, fallback) : fallback;
}

// Text that is no number, such as "yes", gives the fallback and not false.
bool IniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Creates the section if needed. An existing key keeps its place and spelling, and of equal keys
// the first is changed, which is the one that reads return.
void IniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  Section& s = FindOrAdd(section);
  const size_t i = s.FindLine(key);
  if (i != std::wstring::npos) {
    s.lines[i].value = std::wstring(value);
    return;
  }
  s.Add({std::wstring(key), std::wstring(value), false});
}

void IniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int32_t value) {
  WriteString(section, key, std::to_wstring(value));
}

void IniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value) {
  WriteString(section, key, value ? L"1" : L"0");
}

bool IniFile::SectionExists(std::wstring_view section) const { return Find(section) != nullptr; }

bool IniFile::ValueExists(std::wstring_view section, std::wstring_view key) const {
  const Section* s = Find(section);
  return s && s->Get(key);
}

std::vector<std::wstring> IniFile::Sections() const {
  std::vector<std::wstring> out;
  out.reserve(sections_.size());
  for (const auto& s : sections_) out.push_back(s->name);
  return out;
}

std::vector<std::wstring> IniFile::Keys(std::wstring_view section) const {
  std::vector<std::wstring> out;
  if (const Section* s = Find(section))
    for (const auto& l : s->lines)
      if (!l.raw) out.push_back(l.key);
  return out;
}

void IniFile::EraseSection(std::wstring_view section) {
  const Section* s = Find(section);
  if (!s) return;
  // This frees the section, so index_ holds a dangling pointer until Reindex runs.
  std::erase_if(sections_, [s](const std::unique_ptr<Section>& p) { return p.get() == s; });
  Reindex();
}

void IniFile::DeleteKey(std::wstring_view section, std::wstring_view key) {
  Section* s = Find(section);
  if (!s) return;
  // Removes every line with this key; taking only the first would let a later duplicate show
  // through.
  std::erase_if(s->lines, [&](const Section::Line& l) { return !l.raw && SameText(l.key, key); });
  s->Reindex();
}

}  // namespace kq
