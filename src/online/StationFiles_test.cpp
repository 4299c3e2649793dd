/*
 * Checks the station file readers and writers on lines held in memory, so no file on disk is
 * touched. A file name only picks the format and, for single-station files, can supply the
 * station's name. The write tests build text from records, cut it at the line ends and read it
 * back, so a change of format has to keep both directions in step. Merging, black lists and number
 * parsing have their own tests at the end.
 */
#include "online/StationFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

using Lines = std::vector<std::wstring>;

TStations Read(const wchar_t* file, Lines lines) { return ReadStationLines(StationKindOf(file), lines, file); }

// The mappings answer differently for the same text: "audio/aacp" is AAC+ as a format but AAC as a
// stream kind, and "aac+ stereo" has a stream kind but no format. Unknown text gives "?" for the
// names and 0 for the index, and MIME types give index 0 too.
TEST(StationFiles, FormatNames) {
  struct Case {
    const wchar_t* in;
    const wchar_t* format;
    const wchar_t* kind;
    int index;
  } cases[] = {{L"audio/mpeg", L"MP3", L"?", 0},    {L"audio/aacp", L"AAC+", L"AAC", 0},
               {L"audio/aac", L"AAC", L"AAC", 0},   {L"application/ogg", L"OGG", L"OGG", 0},
               {L"AAC+", L"AAC+", L"AAC+", 3},      {L"mp3", L"?", L"MP3", 0},
               {L"aac+ stereo", L"?", L"AAC+", 0},  {L"", L"?", L"?", 0},
               {L"OGG", L"OGG", L"OGG", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(MimeToFormat(c.in), c.format) << c.in;
    EXPECT_EQ(StreamKindToStr(c.in), c.kind) << c.in;
    EXPECT_EQ(MimeToInt(c.in), c.index) << c.in;
  }
  EXPECT_EQ(FormatToMime(L"AAC+"), L"audio/aacp");
  EXPECT_EQ(FormatToMime(L"x"), L"?");
}

TEST(StationFiles, KqplLines) {
  // Five lines give four stations, because the one without an address is dropped.
  const TStations s = Read(L"C:\\x\\CustomStations.kqpl",
                           {L"http://a/1|One", L"|http://b/2|Two", L"|No address|x",
                            L"http://c/3|Three|Jazz|audio/aacp|128|1|300|DE|de|||a note # second",
                            L"http://d/4|Say \"Hi|Rock|MP3|abc|2|3"});
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].id, L"http://a/1");
  EXPECT_EQ(s[0].name, L"One");
  // A line may stop after the name. The fields it lacks take defaults: "?" for the format, the
  // text "0" for the status and the number 0 for the rest.
  EXPECT_EQ(s[0].mt, L"?");
  EXPECT_EQ(s[0].br, 0);
  EXPECT_EQ(s[0].status, L"0");
  EXPECT_EQ(s[0].razdel, 0);
  EXPECT_EQ(s[1].id, L"http://b/2");  // the empty first field is dropped
  EXPECT_EQ(s[2].mt, L"AAC+");
  EXPECT_EQ(s[2].br, 128);
  EXPECT_EQ(s[2].status, L"1");
  EXPECT_EQ(s[2].razdel, 44);  // 300 keeps its low 8 bits
  EXPECT_EQ(s[2].co, L"DE");
  EXPECT_EQ(s[2].lang, L"de");
  // The note is the twelfth field. The two empty fields before it still count, since only leading
  // empty ones are dropped.
  EXPECT_EQ(s[2].note, L"a note # second");
  // ind numbers the stations kept, not the lines: this one came from the fourth line but is the
  // third station, so it gets 2.
  EXPECT_EQ(s[2].ind, 2);
  EXPECT_EQ(s[3].name, L"Say \"Hi");  // a double quote groups nothing
  EXPECT_EQ(s[3].genre, L"Rock");
  // A bitrate that is no number becomes 0, and the station stays.
  EXPECT_EQ(s[3].br, 0);
}

TEST(StationFiles, KqplWrittenReadsBackTheSameRecords) {
  s_StationsList a;
  a.id = L"http://h/1";
  // A bar would split the field when read back, so the writer takes it out; the blanks on both
  // sides of it stay, which gives two in a row.
  a.name = L"The \"Best\" | FM";
  a.genre = L"pop rock";
  a.mt = L"AAC+";
  a.br = 96;
  a.status = L"2";
  a.razdel = 7;
  a.co = L"FR";
  a.lang = L"fr";
  a.note = L"one # two";
  // A record with an empty id stands for a deleted station and writes no line at all.
  s_StationsList deleted;
  s_StationsList b;
  b.id = L"https://h/2";
  // A record has to stay on one line, so the carriage return and the line feed each become a
  // blank.
  b.name = L"line\r\nbreak";
  const std::wstring text = CustomListText({a, deleted, b});
  EXPECT_EQ(text, L"http://h/1|The \"Best\"  FM|pop rock|AAC+|96|2|7|FR|fr|||one # two\r\n"
                  L"https://h/2|line  break||?|0|0|0|||||\r\n");
  Lines lines;
  size_t start = 0;
  // Only text closed by a line end is taken, so this also relies on the writer ending its last
  // line.
  for (size_t p; (p = text.find(L"\r\n", start)) != std::wstring::npos; start = p + 2) lines.push_back(text.substr(start, p - start));
  const TStations back = Read(L"l.kqpl", lines);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, L"The \"Best\"  FM");
  EXPECT_EQ(back[0].note, a.note);
  EXPECT_EQ(back[0].razdel, 7);
  EXPECT_EQ(back[1].id, b.id);
  // The deleted record between them takes no number, so b moves up from 2 to 1.
  EXPECT_EQ(back[1].ind, 1);
}

TEST(StationFiles, KqtabLines) {
  // The extension matches in any case, and blanks around the tab-separated fields are trimmed. The
  // format is found inside "stream aac+", and the bitrate comes from the digits that lead
  // "128kbps".
  const TStations s = Read(L"a.KQTAB", {L" http://t/1 \t Name \tGenre\tstream aac+ \t128kbps\t 1 \t3\tIT\tit"});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].id, L"http://t/1");
  EXPECT_EQ(s[0].name, L"Name");
  EXPECT_EQ(s[0].mt, L"AAC+");
  EXPECT_EQ(s[0].br, 128);
  EXPECT_EQ(s[0].status, L"1");
  EXPECT_EQ(s[0].razdel, 3);
}

TEST(StationFiles, KquFile) {
  // The address comes first, then a blank line, the note's lines, the dashes and the tags. Tag
  // values lose the blanks around them.
  const TStations s = Read(L"C:\\st\\My Station.kqu",
                           {L"  http://k/1  ", L"", L"first", L"", L"----- ", L"NAME: Named ", L"GENRE:Loud",
                            L"genre: Soft", L"br:128k", L"mt:audio/ogg", L"razdel:2", L"co:NL", L"lang:nl"});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].id, L"http://k/1");
  EXPECT_EQ(s[0].name, L"Named");
  EXPECT_EQ(s[0].genre, L"Soft");
  // Note lines are joined with " # ", so the blank line after "first" leaves two separators in a
  // row. Of the two genre tags, the lower-case one gives the value and the other stays in the note
  // as plain text.
  EXPECT_EQ(s[0].note, L"first #  # GENRE:Loud");
  EXPECT_EQ(s[0].br, 128);
  EXPECT_EQ(s[0].mt, L"OGG");
  EXPECT_EQ(s[0].razdel, 2);
  EXPECT_EQ(s[0].co, L"NL");
  // With no name tag, the name is the file's own, without folder and extension. The ".u" extension
  // reads as the same kind.
  const TStations unnamed = Read(L"C:\\st\\Plain One.u", {L"http://k/2"});
  ASSERT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed[0].name, L"Plain One");
  // The first line has to hold an address; a name tag alone makes no station.
  EXPECT_TRUE(Read(L"x.kqu", {L"not an address", L"name:x"}).empty());
  EXPECT_TRUE(Read(L"x.kqu", {}).empty());
}

TEST(StationFiles, KquWrittenWithTags) {
  s_StationsList s;
  s.id = L"http://w/1";
  s.name = L"Name \"Q\"";
  s.genre = L"Genre";
  const std::wstring text = StationFileText(s.id, StationTagNote(s, true));
  // An empty note still gets its own line, hence two blank lines before the dashes: one after the
  // address and one for the note.
  EXPECT_EQ(text, L"http://w/1\r\n\r\n\r\n----- \r\nname:Name \"Q\"\r\ngenre:Genre\r\n");
  // Without tags and with an empty note, nothing follows the address line.
  EXPECT_EQ(StationFileText(s.id, StationTagNote(s, false)), L"http://w/1\r\n");
  const TStations back = Read(L"f.kqu", {L"http://w/1", L"", L"", L"----- ", L"name:Name \"Q\"", L"genre:Genre"});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, s.name);
  EXPECT_EQ(back[0].genre, s.genre);
  EXPECT_EQ(back[0].note, L"");
  // Every tag field, in the order the files carry them, reads back.
  s.mt = L"audio/aacp";
  s.br = 96;
  s.status = L"2";
  s.razdel = 3;
  s.co = L"NL";
  s.lang = L"Dutch";
  // " # " stands for a line break: the file gets two lines, and reading joins them again.
  s.note = L"first # second";
  const std::wstring all = StationFileText(s.id, StationTagNote(s, true));
  EXPECT_EQ(all, L"http://w/1\r\n\r\nfirst\r\nsecond\r\n----- \r\nname:Name \"Q\"\r\ngenre:Genre\r\nmt:AAC+\r\n"
                 L"br:96\r\nstatus:2\r\nrazdel:3\r\nco:NL\r\nlang:Dutch\r\n");
  std::vector<std::wstring> lines;
  for (size_t at = 0, end; (end = all.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
    lines.push_back(all.substr(at, end - at));
  const TStations tagged = Read(L"f.kqu", lines);
  ASSERT_EQ(tagged.size(), 1u);
  // Comparing the list lines checks the fields in one go. Only the format differs from what went
  // in, because the tag carries the short name.
  EXPECT_EQ(KqplLine(tagged[0]), KqplLine([&] {
              s_StationsList want = s;
              want.mt = L"AAC+";
              return want;
            }()));
  // A tag already carried stays as it is; an empty value adds nothing.
  EXPECT_EQ(MergeTag(L"x # ----- # name:A", L"name:", L"B"), L"x # ----- # name:A");
  // A value of blanks alone counts as empty.
  EXPECT_EQ(MergeTag(L"x", L"genre:", L"  "), L"x");
  // Dashes already present are not added again. Their trailing blank meets the one of " # ", which
  // gives two.
  EXPECT_EQ(MergeTag(L"x # ----- ", L"br:", L"5"), L"x # -----  # br:5");
}

// The folder mode's editor reads a station file into its fields; written
// again with the same fields it gives the same file.
TEST(StationFiles, KquReadForTheEditor) {
  const std::vector<std::wstring> lines = {L" http://w/1 ", L"", L"first", L"status:2", L"----- ", L"name:Other",
                                           L"genre:Jazz", L"mt:audio/aacp", L"br:96k", L"razdel:12", L"co:NL",
                                           L"lang:Dutch", L"Genre:kept", L""};
  const s_StationsList s = StationFileForEditing(lines, L"C:\\radio\\Night Owl.kqu");
  EXPECT_EQ(s.id, L"http://w/1");
  EXPECT_EQ(s.name, L"Night Owl");  // the file's name, not the tag
  EXPECT_EQ(s.genre, L"Jazz");
  EXPECT_EQ(s.mt, L"AAC+");
  EXPECT_EQ(s.br, 96);
  // 12 comes out as 7 here, while the list reader above turns 300 into 44.
  EXPECT_EQ(s.razdel, 7);
  EXPECT_EQ(s.co, L"NL");
  EXPECT_EQ(s.lang, L"Dutch");
  // The editor takes no status from the file, so that tag stays in the note, as does the second
  // genre. The empty last line leaves the trailing separator.
  EXPECT_EQ(s.note, L"first # status:2 # Genre:kept # ");
  EXPECT_TRUE(StationFileForEditing({}, L"x.kqu").id.empty());

  // Read and written again: nothing grows.
  s_StationsList t;
  t.id = L"http://w/2";
  // The name has to match the file name used below, since the editor takes it from there; any
  // other would change the text.
  t.name = L"N";
  t.genre = L"G";
  t.note = L"a note";
  const std::wstring text = StationFileText(t.id, StationTagNote(t, true));
  std::vector<std::wstring> back;
  for (size_t at = 0, end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2)
    back.push_back(text.substr(at, end - at));
  s_StationsList again = StationFileForEditing(back, L"N.kqu");
  EXPECT_EQ(StationFileText(again.id, StationTagNote(again, true)), text);
}

TEST(StationFiles, ForeignLists) {
  // The address is the second field and the name the sixth. A line too short for a name still
  // gives a station, and one without an address gives none.
  const TStations aimp = Read(L"list.AIMPPL", {L"a|b", L"x|http://p/1|y|z|w|Named", L"x|http://p/2|y"});
  ASSERT_EQ(aimp.size(), 2u);
  EXPECT_EQ(aimp[0].name, L"Named");
  EXPECT_EQ(aimp[1].id, L"http://p/2");
  // Five fields describe the station, and each http address after them becomes a station of its
  // own. The ftp one is skipped without using up a number, and the bar is taken out of the name.
  const TStations rsd = Read(L"l.rsd", {L"N|a\tNow\tG\tCo\tLa\thttp://r/1\thttp://r/2\tftp://no\thttp://r/3", L"a\tb\tc"});
  ASSERT_EQ(rsd.size(), 3u);
  EXPECT_EQ(rsd[0].name, L"Na");
  EXPECT_EQ(rsd[0].ct, L"Now");
  EXPECT_EQ(rsd[0].lang, L"La");
  EXPECT_EQ(rsd[2].id, L"http://r/3");
  EXPECT_EQ(rsd[2].ind, 2);
  EXPECT_TRUE(Read(L"x.txt", {L"http://a|b"}).empty());
}

TEST(StationFiles, MergeAppendsReplacesAndPurges) {
  const TStations file = Read(L"a.kqpl", {L"http://1|A", L"http://2|B", L"http://1|A again"});
  TStations list;
  EXPECT_TRUE(MergeStations(list, file, false, nullptr));
  EXPECT_EQ(list.size(), 2u);  // the file's own repeat is skipped too
  // The result tells whether the list changed; here each address is already in it.
  EXPECT_FALSE(MergeStations(list, file, false, nullptr));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_FALSE(MergeStations(list, {}, true, nullptr));  // no station: unchanged
  EXPECT_EQ(list.size(), 2u);
  TBlackLists bl;
  bl.names = {L"B"};
  bl.urls = {L"HTTP://1"};
  EXPECT_TRUE(MergeStations(list, file, true, &bl));  // exact: "HTTP://1" is not "http://1"
  // Replacing keeps the file's repeated address, unlike appending: three stations less the
  // black-listed B leave two, numbered anew.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, L"A again");
  EXPECT_EQ(list[1].ind, 1);
  // Called after the lists are filled and before the lookups that ignore case.
  bl.Prepare();
  EXPECT_TRUE(bl.UrlMatchesNoCase(L"http://1"));
  EXPECT_TRUE(bl.NameMatchesNoCase(L"b"));
  EXPECT_FALSE(bl.NameMatchesNoCase(L"A"));
  std::vector<std::wstring> entries{L"x"};
  // Entries are compared exactly, so "X" is new beside "x".
  EXPECT_FALSE(AddBlackListEntry(entries, L"x"));
  EXPECT_TRUE(AddBlackListEntry(entries, L"X"));
}

TEST(StationFiles, Numbers) {
  EXPECT_EQ(StrToIntWhole(L"12"), 12);
  // One stray character makes the whole number 0, while a number too large stops at the highest
  // 32-bit value.
  EXPECT_EQ(StrToIntWhole(L"12a"), 0);
  EXPECT_EQ(StrToIntWhole(L"99999999999"), 2147483647);
  EXPECT_EQ(LeadingDigitsToInt(L"128kbps"), 128);
  EXPECT_EQ(LeadingDigitsToInt(L"k128"), 0);
  // Leading separators vanish, an empty field in the middle stays, and the separator at the end
  // opens no further field.
  EXPECT_EQ(SplitStationFields(L"||a||b|", L'|'), (std::vector<std::wstring>{L"a", L"", L"b"}));
}

}  // namespace
}  // namespace kq
