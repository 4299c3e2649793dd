// Parse and write a 1 MB preferences-style document with our XML model and
// with pugixml, same bytes in, and report the times and their ratio. The
// Windows build, where pugixml is not at hand, times our model alone: the
// code as it ships, with 2-byte wide characters.
#if defined(__linux__)
#include <malloc.h>
#endif
#ifdef KQ_XMLBENCH_PUGIXML
#include <pugixml.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/XMLTree.h"
#include "platform/TextFile.h"

#include "BenchTable.h"
#include "Stats.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elements of settings-like attributes, one per line, two levels deep, in
// the layout the program writes: about 1 MB of UTF-8 with a byte-order mark.
std::string MakeDocument() {
  kq::TXMLTree tree;
  tree.AddNodesChain(L"/APP")->SetAttr(L"version", L"4.10.3");
  int n = 0;
  while (tree.SaveToBytes().size() < 1000000) {
    for (int group = 0; group < 40; ++group, ++n) {
      kq::TXMLNode* g = tree.AddNodesChain(L"/APP/Group" + std::to_wstring(n));
      g->SetAttr(L"Enabled", L"1");
      g->SetAttr(L"Pos", L"120,340");
      for (int child = 0; child < 6; ++child) {
        kq::TXMLNode* c = g->AddNode(L"Item" + std::to_wstring(child));
        c->SetAttr(L"Width", std::to_wstring(100 + child));
        c->SetAttr(L"Color", L"16777215");
        c->SetAttr(L"Caption", L"Caption & \"text\" \x0416\x0438\x0437\x043D\x044C " + std::to_wstring(n));
        c->SetAttr(L"Path", L"C:\\Users\\Public\\Videos\\Folder " + std::to_wstring(child) + L"\\");
        c->SetAttr(L"Template", L"{H}:{M}:{S} <{TITLE}>");
      }
    }
  }
  return tree.SaveToBytes();
}

#ifdef KQ_XMLBENCH_PUGIXML
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};
#endif

template <typename F>
double BestMs(int runs, F&& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process: handing it back and faulting it in
  // again each run costs more than either parser on this machine, and would
  // fall on whichever of them runs after the other.
#if defined(__linux__)
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
  const std::string doc = MakeDocument();
  const int kRuns = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
  size_t sink = 0;

  kq::TXMLTree ours;
  ours.LoadFromBytes(doc);
  if (ours.SaveToBytes() != doc) std::puts("warning: our written bytes differ from the input");
#ifdef KQ_XMLBENCH_PUGIXML
  pugi::xml_document pugiDoc;
  pugiDoc.load_buffer(doc.data(), doc.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
  // pugixml writes into one buffer kept across runs: a new one each run would
  // add the page faults of its growth, which cost much on this machine.
  StringWriter w;
  w.out.reserve(doc.size() * 2);
#endif

  // The four take turns, so that a busy moment of the machine falls on all
  // of them alike; each keeps its best time.
  double ourParse = 1e30, ourWrite = 1e30, pugiParse = 1e30, pugiWrite = 1e30;
  // Each run's parse+write, for the medians.
  std::vector<double> ourTotals, pugiTotals;
  for (int run = 0; run < kRuns; ++run) {
    double ourRun = 0, pugiRun = 0;
    ourParse = std::min(ourParse, ourRun = BestMs(1, [&] {
                          kq::TXMLTree t;
                          t.LoadFromBytes(doc);
                          sink += static_cast<size_t>(t.Root->NodeCount());
                        }));
#ifdef KQ_XMLBENCH_PUGIXML
    pugiParse = std::min(pugiParse, pugiRun = BestMs(1, [&] {
                           pugi::xml_document d;
                           d.load_buffer(doc.data(), doc.size(), pugi::parse_default | pugi::parse_declaration,
                                         pugi::encoding_utf8);
                           sink += static_cast<size_t>(!d.first_child().empty());
                         }));
#endif
    const double ourW = BestMs(1, [&] { sink += ours.SaveToBytes().size(); });
    ourWrite = std::min(ourWrite, ourW);
    ourTotals.push_back(ourRun + ourW);
#ifdef KQ_XMLBENCH_PUGIXML
    const double pugiW = BestMs(1, [&] {
      w.out.clear();
      pugiDoc.save(w, "  ", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
      sink += w.out.size();
    });
    pugiWrite = std::min(pugiWrite, pugiW);
    pugiTotals.push_back(pugiRun + pugiW);
#else
    (void)pugiRun;
#endif
  }

  // The share of the UTF-8 <-> UTF-16 conversions our model makes.
  std::wstring decoded;
  const double decodeOnly = BestMs(kRuns, [&] { decoded = kq::DecodeTextBytes(doc).text; });
  const double encodeOnly = BestMs(kRuns, [&] { sink += kq::EncodeText(decoded, kq::TextEncoding::Utf8Bom).size(); });

  std::printf("XML preferences document: %zu bytes, best of %d runs\n", doc.size(), kRuns);
  std::printf("%-8s %10s %10s %10s\n", "", "parse ms", "write ms", "total ms");
  std::printf("%-8s %10.2f %10.2f %10.2f\n", "KQ", ourParse, ourWrite, ourParse + ourWrite);
#ifdef KQ_XMLBENCH_PUGIXML
  std::printf("%-8s %10.2f %10.2f %10.2f\n", "pugixml", pugiParse, pugiWrite, pugiParse + pugiWrite);
  std::printf("%-8s %10.2fx %9.2fx %9.2fx\n", "ratio", ourParse / pugiParse, ourWrite / pugiWrite,
              (ourParse + ourWrite) / (pugiParse + pugiWrite));
#else
  (void)pugiParse;
  (void)pugiWrite;
  std::printf("(%zu-byte wide characters; pugixml is timed by the native build)\n", sizeof(wchar_t));
#endif
  std::printf("of which UTF-8 to UTF-16 %.2f ms, UTF-16 to UTF-8 %.2f ms\n", decodeOnly, encodeOnly);
#ifdef KQ_XMLBENCH_PUGIXML
  BenchRow("XML prefs parse+write vs pugixml, native (best)", ourParse + ourWrite, pugiParse + pugiWrite, "ms", "-");
  BenchRow("XML prefs parse+write vs pugixml, native (median)", Median(ourTotals), Median(pugiTotals), "ms", "-");
#else
  BenchRow("XML prefs parse+write, Windows build (best)", ourParse + ourWrite, 0, "ms", "-");
  BenchRow("XML prefs parse+write, Windows build (median)", Median(ourTotals), 0, "ms", "-");
#endif
  return sink == 0 ? 1 : 0;
}
