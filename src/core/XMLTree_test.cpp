/*
 * Exercises the XML tree from both ends: documents are parsed, searched and edited, then written
 * out and compared with a literal layout or read back. Parse() turns a literal into the lines
 * LoadFromStream() takes, while the byte tests run LoadFromBytes() beside that line route and
 * compare the two trees through Dump(), which flattens a tree to one string. Later tests move
 * elements and text between documents and destroy the source, checking that what was taken out
 * still reads the same. ASSERT is used where the following lines would dereference or index a
 * result that failed.
 */
#include "core/XMLTree.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/StringList.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// Line mode depends on where the lines break, so the line ends written in a test's literal are
// part of its input.
std::vector<std::wstring> Lines(std::wstring_view text) {
  StringList l;
  l.SetText(text);
  return l.Items();
}

// Strict documents take this route too, so they are also handed over as split lines;
// StrictModeScansCharacters expects the CR LF between two lines to be back in the content.
TXMLTree Parse(std::wstring_view text, bool strict = false) {
  TXMLTree t;
  t.LoadFromStream(Lines(text), strict);
  return t;
}

// Encoding covers five characters. Decoding knows the same five names in any letter case and
// leaves everything else as it stands, numeric references and a lone "&" included.
TEST(XMLEntities, EncodeAndDecode) {
  EXPECT_EQ(TXMLTree::EncodeEntities(L"a&b<c>d\"e'f"), L"a&amp;b&lt;c&gt;d&quot;e&apos;f");
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } decode[] = {
      {L"a&lt;b&GT;c", L"a<b>c"},
      {L"&Amp;&quot;&apos;", L"&\"'"},
      {L"a&amp;lt;b", L"a&lt;b"},  // one pass: an encoded "&lt;" stays itself
      {L"&nbsp;&#65;&", L"&nbsp;&#65;&"},
  };
  for (const auto& c : decode) EXPECT_EQ(TXMLTree::DecodeEntities(c.in), c.out) << c.in;
  // The second value already looks encoded: it becomes "&amp;lt;literal&amp;gt;", and a single
  // decoding pass restores "&lt;literal&gt;". A decoder that rescanned its own output would end at
  // "<literal>".
  for (const wchar_t* v : {L"x < y && z > 0", L"&lt;literal&gt;", L"'\"&amp;"}) {
    EXPECT_EQ(TXMLTree::DecodeEntities(TXMLTree::EncodeEntities(v)), v);
  }
}

// The rule is looser than XML in one place and tighter in another: "[" and "~" are accepted, while
// "-", "." and ":" are refused. The failure message prints the code, since some of these
// characters are not visible.
TEST(XMLTree, NameCharacters) {
  for (wchar_t c : {L'a', L'Z', L'0', L'_', L'[', L'~', wchar_t(0x7F), wchar_t(0x430)}) EXPECT_TRUE(IsXmlNameChar(c)) << int(c);
  for (wchar_t c : {L' ', L'\t', L'!', L'-', L'.', L'/', L':', L'=', L'@', L'"'}) EXPECT_FALSE(IsXmlNameChar(c)) << int(c);
}

TEST(XMLTree, LineModeReadsTheWrittenLayout) {
  TXMLTree t = Parse(
      L"<?xml version=\"1.0\"?>\r\n"
      L"<!-- whole-line comment -->\r\n"
      L"<APP version=\"4.10.3\">\r\n"
      L"\r\n"
      L"  <App uid=\"{x}\" Portable=\"0\"/>\r\n"
      L"  <OSD Font=\"Arial\"> <!-- trailing comment -->\r\n"
      L"    <Info Pos=\"3\"\r\n"
      L"          Size=\"12\"/>\r\n"
      L"    free text\r\n"
      L"    <Title>Hello</Title>\r\n"
      L"  </OSD>\r\n"
      L"</APP>\r\n");
  ASSERT_TRUE(t.Root);
  EXPECT_EQ(t.Root->Tag, L"APP");
  // The document spells it "version": attribute names are matched without regard to case.
  EXPECT_EQ(t.Root->Attr(L"VERSION"), L"4.10.3");
  ASSERT_EQ(t.Root->NodeCount(), 2);
  EXPECT_EQ(t.Root->Nodes[0]->Attr(L"uid"), L"{x}");
  const TXMLNode* osd = t.Root->Nodes[1].get();
  EXPECT_EQ(osd->Tag, L"OSD");
  EXPECT_EQ(osd->Attr(L"Font"), L"Arial");
  // The indentation before the text is gone, and the comment that follows the start tag adds
  // nothing to the content.
  EXPECT_EQ(osd->Content, L"free text");
  ASSERT_EQ(osd->NodeCount(), 2);
  EXPECT_EQ(osd->Nodes[0]->Attr(L"Size"), L"12");  // tag spread over two lines
  EXPECT_EQ(osd->Nodes[1]->Content, L"Hello");     // one-line content is kept
  EXPECT_EQ(osd->Nodes[1]->Parent, osd);
}

// Each tag is a whole document. In the second case the value of x is taken from the next pair of
// double quotes, which belongs to y, so x gets 2 and y disappears.
TEST(XMLTree, StartTagQuirks) {
  const struct {
    const wchar_t* tag;
    std::vector<TXMLAttr> attrs;
  } cases[] = {
      {L"<a x=\"1\" y = \"2\"/>", {{L"x", L"1"}, {L"y", L"2"}}},
      {L"<a x='1' y=\"2\"/>", {{L"x", L"2"}}},  // single quotes do not delimit
      {L"<a x y=\"2\"/>", {{L"x", L"2"}}},            // the name between is lost
      {L"<a x=\"1\" X=\"3\" z>", {{L"x", L"3"}}},      // replaced; z has no value
      {L"<a v=\"a&amp;b\"/>", {{L"v", L"a&b"}}},
  };
  for (const auto& c : cases) {
    TXMLTree t = Parse(c.tag);
    ASSERT_TRUE(t.Root) << c.tag;
    EXPECT_EQ(t.Root->Tag, L"a");
    // The sizes must agree before the loop indexes both lists by the same i.
    ASSERT_EQ(t.Root->Attrs.size(), c.attrs.size()) << c.tag;
    for (size_t i = 0; i < c.attrs.size(); ++i) {
      EXPECT_EQ(t.Root->Attrs[i].Name, c.attrs[i].Name) << c.tag;
      EXPECT_EQ(t.Root->Attrs[i].Value, c.attrs[i].Value) << c.tag;
    }
  }
}

// Here several tokens share a line, which strict mode allows. The declaration, the DOCTYPE and the
// comment leave no elements, not even for the <no/> inside the comment.
TEST(XMLTree, StrictModeScansCharacters) {
  TXMLTree t = Parse(
      L"<?xml version=\"1.0\"?><!DOCTYPE x><list name=\"r\">head<st a=\"1\"/><!-- <no/> -->"
      L"<st a=\"2\">\r\n<x>t</x></st>tail<st a=\"3\"/></list>",
      true);
  ASSERT_TRUE(t.Root);
  EXPECT_EQ(t.Root->Tag, L"list");
  // Only the text before the first child is expected: "tail", which follows a closed child, does
  // not reach the content.
  EXPECT_EQ(t.Root->Content, L"head");
  ASSERT_EQ(t.Root->NodeCount(), 3);
  EXPECT_EQ(t.Root->Nodes[1]->Attr(L"a"), L"2");
  ASSERT_EQ(t.Root->Nodes[1]->NodeCount(), 1);
  // Strict mode keeps white space, so a line break ahead of the first child is content.
  EXPECT_EQ(t.Root->Nodes[1]->Content, L"\r\n");
  EXPECT_EQ(t.Root->Nodes[1]->Nodes[0]->Content, L"t");
  EXPECT_EQ(t.Root->Nodes[2]->Attr(L"a"), L"3");
}

// Loading nothing into a used tree empties the root but keeps the element and its tag, so a
// non-null Root does not prove that the last load found a document.
TEST(XMLTree, EmptyDocumentKeepsClearedRoot) {
  TXMLTree t = Parse(L"<R a=\"1\"><c/></R>");
  t.LoadFromStream({});
  ASSERT_TRUE(t.Root);
  EXPECT_EQ(t.Root->Tag, L"R");
  EXPECT_TRUE(t.Root->Attrs.empty());
  EXPECT_EQ(t.Root->NodeCount(), 0);
}

TEST(XMLTree, FindNodeNeedsEverySegment) {
  TXMLTree t = Parse(L"<APP>\r\n<A>\r\n<B k=\"1\"/>\r\n</A>\r\n</APP>");
  test::LogCapture log;
  EXPECT_EQ(t.FindNode(L"/APP/A/B")->Attr(L"k"), L"1");
  // The first segment stands for the root and its name is not compared, repeated slashes count as
  // one, and tags match in any case.
  EXPECT_EQ(t.FindNode(L"//whatever//a/b"), t.FindNode(L"/APP/A/B"));
  // A path that names just the root finds nothing, and the next check shows that this is not
  // logged as a miss.
  EXPECT_EQ(t.FindNode(L"/APP"), nullptr);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(t.FindNode(L"/APP/Missing"), nullptr);
  EXPECT_EQ(log.Count(L"TXMLNode.Node: NOT found requested Node (Missing)"), 1u);
  // A missing middle segment is not skipped: A/X/B is not A/B.
  EXPECT_EQ(t.FindNode(L"/APP/A/X/B"), nullptr);
  EXPECT_EQ(t.FindNodeQuiet(L"/APP/Z"), nullptr);
  // One line for "Missing" and one for "X". The walk stops at X, so B is never looked up, and the
  // quiet search adds no line.
  EXPECT_EQ(log.lines.size(), 2u);

  TXMLNodeList list;
  // The path leads to the parent, and the second argument picks among its children, again ignoring
  // case.
  t.FindNodes(L"/APP/A", L"b", list);
  EXPECT_EQ(list.size(), 1u);
}

TEST(XMLTree, AddNodesChainCreatesWhatIsMissing) {
  TXMLTree t = Parse(L"<APP>\r\n<A/>\r\n</APP>");
  // This pointer stays valid while the chain is added: a parent holds its children through
  // unique_ptr, so a growing list moves the pointers and not the elements.
  TXMLNode* a = t.Root->Nodes[0].get();
  TXMLNode* c = t.AddNodesChain(L"/APP/A/B/C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Tag, L"C");
  EXPECT_EQ(a->NodeCount(), 1);
  EXPECT_EQ(c->Parent->Parent, a);
  // The lower-case path meets the existing elements and returns the same one instead of adding a
  // second chain.
  EXPECT_EQ(t.AddNodesChain(L"/APP/a/b/c"), c);
  // Unlike FindNode(), a path with the root alone returns the root.
  EXPECT_EQ(t.AddNodesChain(L"/APP"), t.Root.get());

  TXMLTree empty;
  // With no root yet, the first segment supplies the tag of the one that is created.
  TXMLNode* x = empty.AddNodesChain(L"/APP/X");
  ASSERT_TRUE(empty.Root);
  EXPECT_EQ(empty.Root->Tag, L"APP");
  EXPECT_EQ(x->Parent, empty.Root.get());
}

TEST(XMLTree, NodeOperations) {
  TXMLNode n(L"n");
  n.AddNode(L"a")->SetAttr(L"id", L"1");
  TXMLNode* b = n.AddNode(L"a");
  b->SetAttr(L"ID", L"Two");
  n.AddNode(L"c");
  test::LogCapture log;
  // Tag, attribute name and value are all compared without case: the element was given "ID" and
  // "Two".
  EXPECT_EQ(n.NodeByAttrValue(L"A", L"id", L"two"), b);
  // An absent attribute reads as empty text, so searching for an empty value matches the first
  // "a", which has no such attribute.
  EXPECT_EQ(n.NodeByAttrValue(L"a", L"missing", L""), n.Nodes[0].get());
  EXPECT_EQ(n.NodeByAttrValue(L"a", L"id", L"3"), nullptr);
  EXPECT_EQ(log.Count(L"TXMLNode.NodeByAttrValue: NOT found requested Node (a, id, 3)"), 1u);
  // Destroys the element as well as unlinking it, so b must not be used after this; "c" moves up
  // to index 1.
  n.DestroyNode(b);
  ASSERT_EQ(n.NodeCount(), 2);
  EXPECT_EQ(n.Nodes[1]->Tag, L"c");

  TXMLNode v;
  v.SetAttrInt(L"i", -7);
  // Beyond the 32-bit limit of 2147483647, so it is checked below as text and not through
  // GetAttrByNameInt().
  v.SetAttrInt64(L"big", 9000000000LL);
  v.SetAttrBool(L"f", false);
  v.SetAttr(L"hex", L"$1F");
  v.SetAttr(L"bad", L"12abc");
  EXPECT_EQ(v.GetAttrByNameInt(L"i"), -7);
  EXPECT_EQ(v.Attr(L"big"), L"9000000000");
  // A leading "$" marks hexadecimal: 1 * 16 + 15 = 31.
  EXPECT_EQ(v.GetAttrByNameInt(L"hex"), 31);
  // Text that is not a number as a whole gives 0; the leading 12 is not used.
  EXPECT_EQ(v.GetAttrByNameInt(L"bad"), 0);
  EXPECT_FALSE(v.ReadAttributeBool(L"f"));
  // Absent and unreadable values both count as true. A caller for whom absence means false has to
  // ask IsAttrExists() first.
  EXPECT_TRUE(v.ReadAttributeBool(L"absent"));
  EXPECT_TRUE(v.ReadAttributeBool(L"bad"));
  EXPECT_FALSE(v.IsAttrExists(L"absent"));
  EXPECT_TRUE(v.IsAttrExists(L"BIG"));
}

TEST(XMLTree, WritesTheOneLayout) {
  TXMLTree t;
  TXMLNode* app = t.AddNodesChain(L"/APP/App");
  t.Root->SetAttr(L"version", L"4.10.3");
  app->SetAttr(L"Dir", L"C:\\a&b <\"x\">");
  TXMLNode* osd = t.AddNodesChain(L"/APP/OSD");
  // An element with children is written without its own content, so this text must be missing from
  // the output below.
  osd->Content = L"dropped";
  // Content of a childless element is written raw, while attribute values have their special
  // characters encoded.
  osd->AddNode(L"Info")->Content = L"kept<raw>";
  EXPECT_EQ(t.SaveToText(),
            L"<?xml version=\"1.0\"?>\r\n"
            L"<APP version=\"4.10.3\">\r\n"
            L"  <App Dir=\"C:\\a&amp;b &lt;&quot;x&quot;&gt;\"/>\r\n"
            L"  <OSD>\r\n"
            L"    <Info>kept<raw></Info>\r\n"
            L"  </OSD>\r\n"
            L"</APP>\r\n");
  const std::string bytes = t.SaveToBytes();
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");

  TXMLTree back;
  back.LoadFromBytes(bytes);
  EXPECT_EQ(back.SaveToBytes(), bytes);
  EXPECT_EQ(back.FindNode(L"/APP/App")->Attr(L"dir"), L"C:\\a&b <\"x\">");
  EXPECT_EQ(back.FindNode(L"/APP/OSD/Info")->Content, L"kept<raw>");
  // A tree without a root still writes the declaration line.
  EXPECT_EQ(TXMLTree().SaveToText(), L"<?xml version=\"1.0\"?>\r\n");
}

TEST(XMLTree, DeepNestingNeitherOverflowsNorLoses) {
  std::wstring doc;
  // The tags are never closed, so each element becomes the child of the one before, and those
  // still open at the end of the text stay in the tree.
  for (int i = 0; i < 100000; ++i) doc += L"<a>";
  TXMLTree deep = Parse(doc, true);  // parsed and freed without recursion
  ASSERT_TRUE(deep.Root);

  // At two spaces a level, 2000 levels put 2 * (0 + ... + 1999) = 3,998,000 spaces before the
  // start tags; 100000 levels would need about ten thousand million.
  constexpr int kDepth = 2000;  // the written indentation grows with depth
  // Each "<a>" is three characters, so this cuts the text after exactly kDepth tags.
  TXMLTree t = Parse(std::wstring_view(doc).substr(0, kDepth * 3), true);
  TXMLTree back = Parse(t.SaveToText());
  int depth = 0;
  for (const TXMLNode* n = back.Root.get(); n; n = n->Nodes.empty() ? nullptr : n->Nodes[0].get()) ++depth;
  EXPECT_EQ(depth, kDepth);
}

TEST(XMLTree, Files) {
  test::ScratchFolder dir;
  test::LogCapture log;
  TXMLTree t;
  // A tag and a value outside ASCII, so a wrong encoding on either the way out or the way in shows
  // up.
  t.AddNodesChain(L"/R/\x0416")->SetAttr(L"k", L"\x00E9");
  ASSERT_TRUE(t.SaveToFile(dir / L"a.xml"));
  TXMLTree back;
  ASSERT_TRUE(back.LoadFromFile(dir / L"a.xml"));
  EXPECT_EQ(back.FindNode(L"/R/\x0416")->Attr(L"k"), L"\x00E9");

  // UTF-16 with a byte-order mark reads the same.
  ASSERT_TRUE(WriteFileBytes(HostPath(dir / L"b.xml"), EncodeText(t.SaveToText(), TextEncoding::Utf16BE)));
  TXMLTree be;
  ASSERT_TRUE(be.LoadFromFile(dir / L"b.xml", true));
  EXPECT_EQ(be.SaveToText(), t.SaveToText());

  // Saving, loading and finding have all succeeded up to here, so nothing may have been logged
  // before the failures are provoked.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(back.LoadFromFile(dir / L"missing.xml"));
  EXPECT_EQ(log.Count(L"ERROR: CANNOT OPEN XML!"), 1u);
  EXPECT_FALSE(t.SaveToFile(dir / L"no\\such\\folder.xml"));
  EXPECT_FALSE(t.SaveToFile(L""));
  // One for the folder that does not exist and one for the empty file name.
  EXPECT_EQ(log.Count(L"ERROR: CANNOT CREATE XML!"), 2u);
}

}  // namespace
}  // namespace kq

namespace kq {
namespace {

// Every element's tag, attributes and content, in document order.
std::wstring Dump(const TXMLTree& tree) {
  std::wstring out;
  // A tree without a root gives an empty string, which no element can produce, since each one adds
  // at least its brackets.
  if (!tree.Root) return out;
  // An explicit stack replaces recursion, so nesting depth costs no call stack.
  std::vector<const TXMLNode*> todo{tree.Root.get()};
  while (!todo.empty()) {
    const TXMLNode* n = todo.back();
    todo.pop_back();
    out.append(L"<").append(n->Tag);
    for (const auto& a : n->Attrs) out.append(L"|").append(a.Name).append(L"=").append(a.Value);
    out.append(L"|").append(n->Content).append(L">");
    // Pushed last to first, so the first child is popped next and its whole subtree comes out
    // before its sibling.
    for (auto it = n->Nodes.rbegin(); it != n->Nodes.rend(); ++it) todo.push_back(it->get());
  }
  return out;
}

// The tree read straight from UTF-8 bytes, dumped beside the one their
// decoded lines give.
std::pair<std::wstring, std::wstring> FromBytesAndFromLines(const std::string& bytes) {
  // The callers put a byte-order mark in front; without it LoadFromBytes() would decode by the
  // ANSI code page, and the UTF-8 route would not be the one tested.
  TXMLTree fromBytes, fromLines;
  fromBytes.LoadFromBytes(bytes);
  StringList l;
  l.SetText(DecodeTextBytes(bytes).text);
  fromLines.LoadFromStream(l.Items());
  return {Dump(fromBytes), Dump(fromLines)};
}

// A UTF-8 document is read straight from its bytes; the tree must be the one
// its decoded lines give, whatever characters stand where the grammar looks.
TEST(XMLTree, Utf8BytesReadAsTheirDecodedLines) {
  const char* docs[] = {
      "<?xml version=\"1.0\"?>\r\n<APP a=\"1\">\r\n  <\xD0\x96\xD0\xB8 \xD0\xB7=\"\xD0\xB6&amp;lt;\"/>\r\n</APP>\r\n",
      "<APP>\n<T>\xD0\x96</T>\n<U x=\"\xF0\x9F\x98\x80\"/>\n</APP>",
      "\xEF\xBB\xBFml v=\"1\">\r\n<a/>\r\n",                         // a character where "<" is assumed
      "<APP \xF0\x9F\x98\x80\r\n<b>\xE2\x82\xAC\r\n</APP>\r\n",        // a pair where ">" is assumed
      "<\xF0\x9F\x98\x80>\r\n<c/>\r\n</\xF0\x9F\x98\x80>\r\n<d/>\r\n",  // open element named by a pair
      "<R>\r\n<S a=\"1\"\r\n b=\"\xC3\xA9\"\r\n/>\r\ntext \xC3\xA9\r\n<!-- c -->\r\n</R>\r\n",
      "<R>\r\n<S>\xE2\x82\xAC</S><!-- x -->\r\n<Z a=\"&QUOT;\" a=\"2\"/>\r\n</R>",
      "\xC3\xA9",
      "<\xC3\xA9",
      "<R>\r\n<a v=\"\xC3\xA9\"/>\r\n</R>\r\n\xC3(\r\n<b/>\r\n",  // not UTF-8 after the document element
  };
  for (const char* doc : docs) {
    // The third document begins with a mark of its own, so after this prefix a second one is left
    // in the text as an ordinary character.
    const auto [fromBytes, fromLines] = FromBytesAndFromLines(std::string("\xEF\xBB\xBF") + doc);
    EXPECT_EQ(fromBytes, fromLines) << doc;
  }
}

// The same at every place of the blocks the bytes are scanned in: valid
// characters and the invalid ones the decoder replaces, in a value, a name
// and the text between elements, then at a line's end.
TEST(XMLTree, Utf8BytesReadAsTheirDecodedLinesAtEveryOffset) {
  const char* pieces[] = {
      "\xC3\xA9",          "\xD0\x96\xD0\xB8\xD0\xB7", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\xC0\x80",          "\xC3",                     "\xA9",          "\xC3\xC3\xA9",
      "\xE0\x80\x80",      "\xED\xA0\x80",              "\xDF",          "&amp;\xC3\xA9&lt;",
  };
  for (const char* piece : pieces) {
    // Eighteen successive starting positions include every remainder modulo 16, so a piece begins
    // at, and straddles, each place of a 16-byte block.
    for (size_t offset = 0; offset < 18; ++offset) {
      const std::string pad(offset, 'x'), p = pad + piece, tail(20, 'y');
      // The piece stands in a value, in a name, in text with more after it, and last on its line.
      // With 12 pieces and 18 offsets that makes 864 comparisons.
      for (const std::string& body : {"<S v=\"" + p + tail + "\"/>", "<S " + p + "=\"1\"/>", p + tail, "<T/>" + p}) {
        const auto [fromBytes, fromLines] = FromBytesAndFromLines("\xEF\xBB\xBF<R>\r\n" + body + "\r\n</R>\r\n");
        EXPECT_EQ(fromBytes, fromLines) << body;
      }
    }
  }
}

// The writer's UTF-8 is the UTF-16 text encoded as a whole.
TEST(XMLTree, WrittenBytesAreTheTextInUtf8) {
  // Includes surrogate halves without a partner, one of them directly before a quote that is
  // written as an entity. The last value is 300 characters of three bytes each, 900 bytes in
  // UTF-8.
  const std::wstring values[] = {L"plain", L"\x0416&<>\"'", std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00),
                                 std::wstring(1, wchar_t(0xD800)) + L"\"", std::wstring(1, wchar_t(0xDC00)),
                                 std::wstring(300, L'\x20AC')};
  TXMLTree t;
  TXMLNode* n = t.AddNodesChain(L"/APP/\x0416");
  for (size_t k = 0; k < std::size(values); ++k) n->SetAttr(L"v" + std::to_wstring(k), values[k]);
  // The content ends in an unpaired first half, so the end tag follows it directly.
  n->AddNode(L"C")->Content = std::wstring(L"x") + wchar_t(0xDBFF);
  EXPECT_EQ(t.SaveToBytes(), EncodeText(t.SaveToText(), TextEncoding::Utf8Bom));
}

// Elements keep their storage alive wherever they go, and copied text is the
// caller's own.
TEST(XMLTree, ElementsOutliveTheirDocument) {
  // Declared outside the block so that all three outlive the document they are taken from.
  std::unique_ptr<TXMLNode> kept;
  std::wstring copied;
  TXMLString moved;
  {
    TXMLTree a;
    a.LoadFromBytes("\xEF\xBB\xBF<APP>\r\n<K name=\"a long value, past any inline buffer\"/>\r\n</APP>\r\n");
    ASSERT_TRUE(a.Root);
    kept = std::move(a.Root->Nodes[0]);
    // Moving the element out left a null pointer in the list; clearing removes that slot.
    a.Root->Nodes.clear();
    copied = std::wstring(kept->Attrs[0].Value);
    TXMLString copy = kept->Attrs[0].Value;
    // Assigned from a copy that dies with the block, so the text must not depend on that copy or
    // on the document.
    moved = copy;
  }
  EXPECT_EQ(kept->Attr(L"name"), L"a long value, past any inline buffer");
  EXPECT_EQ(copied, L"a long value, past any inline buffer");
  EXPECT_EQ(moved, L"a long value, past any inline buffer");
  TXMLTree b;
  b.AddNodesChain(L"/B")->AddNode(std::move(kept));
  // Lengths run from 0 to 39 and start over, so the value grows, shrinks and becomes empty while
  // the element sits in a document other than the one it was parsed from.
  for (int i = 0; i < 100; ++i) b.Root->Nodes[0]->SetAttr(L"name", std::wstring(static_cast<size_t>(i % 40), L'x'));
  b.Root->DestroyNode(b.Root->Nodes[0].get());
  EXPECT_EQ(b.Root->NodeCount(), 0);
}

// Siblings' attribute names share their text after a parse; changing one
// changes only that one. Long values live beside the arena's chunks and go
// with the document.
TEST(XMLTree, ParsedTextStaysIndependent) {
  // 1403 characters. Encoded for the file they take 1400 + 15 + 700 = 2115 bytes, as the three
  // special characters become entities of 5, 4 and 6 bytes.
  const std::wstring longValue = std::wstring(700, L'\x0416') + L"&<\"" + std::wstring(700, L'z');
  const std::string doc = EncodeText(L"<?xml version=\"1.0\"?>\r\n<APP>\r\n  <K name=\"a\" v=\"1\"/>\r\n"
                                     L"  <K name=\"b\" v=\"" + TXMLTree::EncodeEntities(longValue) + L"\"/>\r\n</APP>\r\n",
                                     TextEncoding::Utf8Bom);
  TXMLTree t;
  t.LoadFromBytes(doc);
  ASSERT_TRUE(t.Root);
  ASSERT_EQ(t.Root->NodeCount(), 2);
  TXMLNode* first = t.Root->Nodes[0].get();
  TXMLNode* second = t.Root->Nodes[1].get();
  EXPECT_EQ(second->Attr(L"v"), longValue);
  // The input is already in the writer's exact layout, which is why the output can be compared
  // byte for byte.
  EXPECT_EQ(t.SaveToBytes(), doc);

  first->Attrs[0].Name = L"renamed";
  EXPECT_EQ(second->Attrs[0].Name, L"name");
  // Source and target are the same string, so growing it must not lose the text still to be
  // copied.
  first->Attrs[0].Name.append(first->Attrs[0].Name);  // its own text
  EXPECT_EQ(first->Attrs[0].Name, L"renamedrenamed");
  second->SetAttr(L"v", L"short");
  // Long, short and long again: the value has to come back whole after its text was replaced by a
  // smaller one.
  second->SetAttr(L"v", longValue);
  EXPECT_EQ(second->Attr(L"v"), longValue);

  TXMLString copy = second->Attrs[1].Value;  // on the heap
  second->Attrs[1].Value = L"x";
  EXPECT_EQ(copy, longValue);
  TXMLTree other;
  other.AddNodesChain(L"/B/C")->SetAttr(L"v", L"y");
  other.Root->Nodes[0]->Attrs[0].Value = std::move(first->Attrs[1].Value);  // another document: copied
  EXPECT_EQ(other.Root->Nodes[0]->Attr(L"v"), L"1");
  // Destroys the first tree, so first and second dangle from here on; the value moved into the
  // other document must still read the same.
  t = TXMLTree();  // the first document's storage goes
  EXPECT_EQ(other.Root->Nodes[0]->Attr(L"v"), L"1");
}

}  // namespace
}  // namespace kq
