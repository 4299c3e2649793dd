#pragma once
// The program's own small XML model. Line mode reads one markup token per
// text line (the layout the program writes); strict mode scans for "<" and
// ">" (documents from elsewhere). Not a conforming XML parser: malformed
// text gives a partial tree, never an error.
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/XMLArena.h"

namespace kq {

struct TXMLAttr {
  TXMLAttr() = default;
  TXMLAttr(TXMLString name, TXMLString value) : Name(std::move(name)), Value(std::move(value)) {}
  explicit TXMLAttr(TXMLArena* arena) : Name(arena), Value(arena) {}  // both empty, kept on the arena

  TXMLString Name;
  TXMLString Value;
};

class TXMLNode {
 public:
  // An element on the heap; its children are made on the heap too.
  TXMLNode() = default;
  explicit TXMLNode(std::wstring_view tag) : Tag(tag) {}
  ~TXMLNode();
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;
  // An element on a document's arena (nullptr: the heap), which its children
  // share; released through delete like any other.
  static std::unique_ptr<TXMLNode> Make(TXMLArena* arena, std::wstring_view tag = {});
  static void operator delete(TXMLNode* node, std::destroying_delete_t) noexcept;

  TXMLNode* Parent = nullptr;
  TXMLString Tag;
  TXMLString Content;
  // Add attributes and children through the methods: they keep an element's
  // text on its arena, which a dropped document frees at once without
  // visiting the text.
  std::vector<TXMLAttr, TXMLAllocator<TXMLAttr>> Attrs;
  std::vector<std::unique_ptr<TXMLNode>, TXMLAllocator<std::unique_ptr<TXMLNode>>> Nodes;
  int32_t NodeCount() const { return static_cast<int32_t>(Nodes.size()); }

  TXMLNode* AddNode(std::unique_ptr<TXMLNode> node);
  TXMLNode* AddNode(std::wstring_view nodeName);
  // First direct child with this tag; a miss is logged.
  TXMLNode* Node(std::wstring_view name) const;
  TXMLNode* NodeByName(std::wstring_view name) const { return Node(name); }
  TXMLNode* NodeByAttrValue(std::wstring_view tag, std::wstring_view attrId, std::wstring_view attrValue) const;
  // The same lookup without the log line.
  TXMLNode* FindChild(std::wstring_view name) const;
  void DestroyNode(TXMLNode* node);
  void Clear();
  void ClearAttrs() { Attrs.clear(); }

  std::wstring Attr(std::wstring_view name) const;
  std::wstring ReadAttributeString(std::wstring_view name) const { return Attr(name); }
  bool IsAttrExists(std::wstring_view name) const;
  int32_t GetAttrByNameInt(std::wstring_view name) const;
  bool ReadAttributeBool(std::wstring_view name) const;
  void SetAttr(std::wstring_view name, std::wstring_view value);
  void SetAttrInt(std::wstring_view name, int32_t value);
  void SetAttrInt64(std::wstring_view name, int64_t value);
  void SetAttrByNameInt64(std::wstring_view name, int64_t value) { SetAttrInt64(name, value); }
  void SetAttrBool(std::wstring_view name, bool value);
  // Where the element's text is kept (nullptr: the heap).
  TXMLArena* Arena() const { return arena_; }

 private:
  explicit TXMLNode(TXMLArena* arena, std::wstring_view tag);
  bool DropWithArena();

  TXMLArena* arena_ = nullptr;  // one reference held while the element lives
};

using TXMLNodeList = std::vector<TXMLNode*>;

class TXMLTree {
 public:
  TXMLTree() = default;
  TXMLTree(const TXMLTree&) = delete;
  TXMLTree& operator=(const TXMLTree&) = delete;
  TXMLTree(TXMLTree&&) = default;
  TXMLTree& operator=(TXMLTree&&) = default;

  std::unique_ptr<TXMLNode> Root;

  void Clear();
  bool LoadFromFile(const std::wstring& fileName, bool useStrictParsing = false);
  // Decodes by byte-order mark (ANSI code page without one), then parses.
  void LoadFromBytes(std::string_view bytes, bool useStrictParsing = false);
  void LoadFromStream(const std::vector<std::wstring>& lines, bool useStrictParsing = false);
  bool SaveToFile(const std::wstring& fileName) const;
  // The written form: UTF-16 text, and UTF-8 bytes with a byte-order mark.
  std::wstring SaveToText() const;
  std::string SaveToBytes() const;

  // Every segment must exist: a missing one ends the walk with nothing.
  TXMLNode* FindNode(std::wstring_view path) const;
  TXMLNode* FindNodeQuiet(std::wstring_view path) const;
  void FindNodes(std::wstring_view path, std::wstring_view neededNode, TXMLNodeList& list) const;
  TXMLNode* AddNodesChain(std::wstring_view nodes);

  static std::wstring EncodeEntities(std::wstring_view s);
  static std::wstring DecodeEntities(std::wstring_view s);

 private:
  void Adopt(std::unique_ptr<TXMLNode> root);
  TXMLNode* Find(std::wstring_view path, bool logMisses) const;
};

// Whether a character may appear in an element or attribute name.
bool IsXmlNameChar(wchar_t c);

}  // namespace kq
